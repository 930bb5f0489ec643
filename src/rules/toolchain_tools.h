#pragma once

#include "core/scan_item.h"
#include "rules/rule_support.h"
#include "rules/rules.h"
#include "scan/disk_sizer.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The pieces every tool of the old-toolchains rule shares, and the tools themselves. Each tool
// answers on its own: when what one of them uses cannot be worked out, it offers nothing and
// the others still do.
namespace Rules::Toolchains {

inline constexpr qint64 toolchainMinimum = 10 * MiB;

// The tool's folder: the context's variable when it holds an absolute path (the variable
// belongs to the user's session, not to this process's start), else its usual place.
FilePath toolFolder(const Core::ScanContext& context, const char* variable,
                    const QByteArray& usual);

// The installed versions in a folder: its real folders, and none when the folder is reached
// through a link below the home.
QList<ListedEntry> versionFolders(const Core::ScanContext& context, const FilePath& folder);

inline QString nameText(const QByteArray& name) {
    return QString::fromUtf8(name);
}

// An installed version nothing uses, with the command that installs it again.
ScanItem toolchainItem(const FilePath& path, const QString& displayName, const QString& reinstall,
                       const DiskSizer::Measurement& size);
// Measures the version and appends it as an item unless it is below the minimum size.
void appendToolchainItem(QList<ScanItem>& into, const FilePath& path, const QString& displayName,
                         const QString& reinstall);

// The versions not in use as items, named "<tool> <version>" and reinstalled with
// "<install> <version>".
QList<ScanItem> unusedVersionItems(const QList<ListedEntry>& versions,
                                   const QSet<QByteArray>& inUse, const char* tool,
                                   const char* install);

// The folder's children; empty when it is not there, nothing when it is there but cannot be
// listed (the footer then counts it).
std::optional<QList<ListedEntry>> listedIfReadable(const FilePath& folder);

// The installed versions (children of `versions`) that `path` lies in or is, by its path as
// written and as resolved (a version name may be a link to another); none when it lies in none.
QList<QByteArray> versionsHolding(const FilePath& path, const FilePath& versions);

// A version file as read.
struct VersionFile {
    FilePath path;
    QByteArray name;
    QByteArray text;
};

// Every version file that takes effect below the home, read once for all tools: those of the
// home, of the folders above it and on the way to the project roots, of every folder the project
// search and walks passed, and the pyvenv.cfg of the virtual environments of Poetry, Pipenv,
// pipx and uv tools.
class PinnedVersionFiles {
public:
    explicit PinnedVersionFiles(const ProjectSurvey& survey);

    // The files of these names; nothing when one of them could not be read, or when the search
    // could not look everywhere below the project roots: a file of that name may lie unseen.
    std::optional<QList<VersionFile>> named(const QSet<QByteArray>& names) const;

    // The versions .tool-versions files (asdf, mise) give these tools; nothing as above or when
    // one of the files cannot be read.
    std::optional<QList<QByteArray>> toolVersions(const QSet<QByteArray>& tools) const;

    // Adds the version files of the rest of the home, which a project outside the project roots,
    // in a hidden folder or deeper than the search can hold: every folder below the home that
    // the search and walks did not cover, except the stores of installed versions, packages
    // and caches. True when that changed what the files answer.
    bool addRestOfHome(const ProjectSurvey& survey);

private:
    void read(const FilePath& path, const QByteArray& name);

    QList<VersionFile> files_;
    QSet<FilePath> seen_;
    QSet<QByteArray> unreadable_;
    bool complete_ = false;
};

// What a version word of an .tool-versions file means for a version manager here: nothing
// ("system", a version built from a git ref elsewhere), the folder after "path:", a version by
// its name, or a version picked by the tool's own list ("latest", "lts", "latest:3.11"), which
// cannot be told from here.
enum class VersionWord { nothing, path, name, unknown };
VersionWord kindOfVersionWord(const QByteArray& word);

// The version managers, whose choice folders pin too.
QList<ScanItem> rustupItems(const Core::ScanContext& context, const PinnedVersionFiles& pins);
QList<ScanItem> pyenvItems(const Core::ScanContext& context, const PinnedVersionFiles& pins);
QList<ScanItem> nvmItems(const Core::ScanContext& context, const PinnedVersionFiles& pins);
QList<ScanItem> sdkmanItems(const Core::ScanContext& context, const PinnedVersionFiles& pins);
// The installs that know their own current version.
QList<ScanItem> vscodeServerItems(const Core::ScanContext& context);
QList<ScanItem> androidImageItems(const Core::ScanContext& context);
// The cache and data folders of IDE versions a newer version of the same IDE replaced.
QList<ScanItem> ideVersionItems(const Core::ScanContext& context);

} // namespace Rules::Toolchains
