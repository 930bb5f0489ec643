#pragma once

#include "core/scan_item.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <variant>

namespace Core {

class ScanContext;

// What the user said in their configuration file: what never to offer, where else their
// projects lie, and the thresholds. The only state Halcyra keeps between runs, in a file the
// user can read and edit.
struct UserSettings {
    // Paths and glob patterns, as written ("~/work/keep", "**/*.iso").
    QStringList ignore;
    // Folders searched for projects beside the usual ones, as written.
    QStringList projectRoots;
    int idleMonths = 6;
    int dormantMonths = 12;
    int largeLogMiB = 50;

    // The thresholds in seconds and bytes. A month is a twelfth of 365 days, whole days kept:
    // 6 months are the 182 days and 12 months the 365 days that were always the defaults.
    qint64 idleSeconds() const;
    qint64 dormantSeconds() const;
    qint64 largeLogBytes() const;

    friend bool operator==(const UserSettings&, const UserSettings&) = default;
};

struct SettingsRange {
    int lowest;
    int highest;
};
inline constexpr SettingsRange idleMonthsRange{1, 120};
inline constexpr SettingsRange dormantMonthsRange{1, 240};
inline constexpr SettingsRange largeLogRange{1, 1024 * 1024};

// $XDG_CONFIG_HOME/halcyra/config.toml of the context (when absolute), else
// ~/.config/halcyra/config.toml of its home.
FilePath userSettingsFile(const ScanContext& context);

// The settings in `text`, read from `file` (named in the message); a one-line reason naming the
// file and the line otherwise: no TOML, an unknown key, a value of the wrong type or out of
// range. Nothing is guessed, so a typo never quietly drops an ignored folder.
std::variant<UserSettings, QString> parseUserSettings(QByteArrayView text, const FilePath& file);
// The same for the file on disk: a file that does not exist gives the defaults unless it is
// `required` (named by the user); one that cannot be read gives the reason.
std::variant<UserSettings, QString> readUserSettings(const FilePath& file, bool required = false);

// A configuration file that parseUserSettings reads back as `settings`, every key written.
QByteArray userSettingsText(const UserSettings& settings);

// `pattern` as an ignore entry means exactly the one folder or file: no glob characters.
bool isLiteralPattern(const QString& pattern);

} // namespace Core
