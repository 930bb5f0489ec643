#pragma once

#include "core/platform_folders.h"
#include "core/scan_item.h"
#include "core/user_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Core {

// The outside tools the rules and the cleaner start, always by these full paths.
struct OutsideTools {
    QString simulatorControl = QStringLiteral("/usr/bin/xcrun");
    QString zipListing = QStringLiteral("/usr/bin/zipinfo");
    QString debianQuery = QStringLiteral("/usr/bin/dpkg-query");
    QString debianArchive = QStringLiteral("/usr/bin/dpkg-deb");
    QString rpm = QStringLiteral("/usr/bin/rpm");
    // The container engines live wherever their installer put them (a package, a user's own
    // bin folder, Homebrew): empty means the first of that name on the context's PATH.
    QString podman;
    QString docker;
};

// Environment variables by name.
using Variables = QHash<QByteArray, QByteArray>;

// Everything a scan or a clean reads about where it runs: the home folder, the environment it
// was started with, the platform folders and guarded locations those give, and the outside
// tools. Made once by whoever starts the work and passed down, so two homes can be scanned in
// one process and nothing changes under a running scan. Immutable and cheap to copy; any thread
// may read it.
class ScanContext {
public:
    // This process: $HOME (else the password database) and its environment as it is now.
    static ScanContext forThisProcess();
    // A home chosen by the user (an absolute folder path) with this process's environment,
    // except the XDG and tool folders that lie outside it: those describe the caller's own home
    // and would send the rules (and the Trash) there, so the chosen home's defaults apply.
    static ScanContext forChosenHome(const FilePath& home);
    static ScanContext forChosenHome(const FilePath& home, const Variables& environment);

    // A trailing "/" of `home` is dropped unless the home is "/".
    explicit ScanContext(const FilePath& home, const Variables& environment = {},
                         const OutsideTools& tools = {});

    // The same context with other outside tools.
    ScanContext withTools(const OutsideTools& tools) const;
    // The same context with the user's settings, and no folder looked into for a keep marker
    // yet: one per scan.
    ScanContext withSettings(const UserSettings& settings) const;

    const FilePath& home() const;
    // The variable's value when the context was made; empty when unset.
    QByteArray variable(const char* name) const;
    // Every variable as it was when the context was made: the environment of the tools it starts.
    const Variables& environment() const;
    const PlatformFolders& folders() const;
    const OutsideTools& tools() const;
    // The defaults unless withSettings gave others.
    const UserSettings& settings() const;
    // Never offered: ignored by the settings, or in a folder of the home holding a keep marker.
    bool isExcluded(const FilePath& path) const;
    // What the guard refuses, relative to the home: the protected locations and this platform's
    // own (its cache, data and state folders, the user's folders), each folder before the ones
    // inside it.
    const QList<QByteArray>& guardedLocations() const;

    // home() + "/" + relative
    FilePath inHome(const QByteArray& relative) const;
    // The path relative to the home folder, when it lies strictly inside it.
    std::optional<QByteArray> relativeToHome(const FilePath& path) const;
    FilePath userFolder(UserFolder which) const;
    // `relative` inside the platform folder `base` (the folder itself when empty). Nothing when
    // the rules must not look there: a folder outside the home, the home itself, or one that
    // overlaps a user folder — the guard would refuse what lies there, or what lies there is
    // the user's own.
    std::optional<FilePath> inBase(Locations::Base base, const QByteArray& relative) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

} // namespace Core
