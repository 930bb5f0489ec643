/*
 * Reads the configuration file into a UserSettings and turns one back into text. Reading goes from
 * raw bytes to a TOML table and then key by key, each value checked for type and content; the
 * first fault ends it and comes back as a message in place of any settings. Keys absent from the
 * file keep the struct's defaults. The two threshold months are compared only once the whole table
 * is read.
 */
#include "core/user_settings.h"

#include "core/platform_folders.h"
#include "core/scan_context.h"
#include "core/toml_document.h"
#include "core/unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace Core {

namespace {

constexpr qint64 daysPerYear = 365;
constexpr qint64 secondsPerDay = 86'400;

qint64 monthsInSeconds(int months) {
    // Multiplying before dividing loses less than a day in total: 6 months give 2190 / 12 = 182
    // days, or 15,724,800 seconds, where 6 times a rounded 30 days would give 180.
    return qint64(months) * daysPerYear / 12 * secondsPerDay;
}

QString lineOf(const toml::node& node) {
    return QStringLiteral("line %1: ").arg(node.source().begin.line);
}

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// One key's value, or why it is not acceptable.
using Fault = std::optional<QString>;

Fault takeStrings(const toml::node& node, std::string_view key, QStringList& into) {
    const toml::array* array = node.as_array();
    if (!array)
        return lineOf(node) + keyText(key) + QStringLiteral(" must be a list of strings");
    // Values are gathered aside, so a fault halfway through the list leaves `into` as it was. An
    // empty list is accepted and an entry of blanks is not; other entries keep their surrounding
    // blanks.
    QStringList values;
    for (const toml::node& element : *array) {
        const std::optional<std::string_view> text = element.value<std::string_view>();
        if (!element.is_string() || !text)
            return lineOf(element) + keyText(key) + QStringLiteral(" must be a list of strings");
        const QString value = QString::fromUtf8(text->data(), qsizetype(text->size()));
        if (value.trimmed().isEmpty())
            return lineOf(element) + keyText(key) + QStringLiteral(" holds an empty entry");
        values.append(value);
    }
    into = values;
    return std::nullopt;
}

Fault takeNumber(const toml::node& node, std::string_view key, SettingsRange range, int& into) {
    const toml::value<int64_t>* number = node.as_integer();
    if (!number)
        return lineOf(node) + keyText(key) + QStringLiteral(" must be a whole number");
    const int64_t value = number->get();
    // The range is checked on the 64-bit value, before narrowing: 4294967297 would otherwise turn
    // into 1 and pass.
    if (value < range.lowest || value > range.highest)
        return lineOf(node) + QStringLiteral("%1 must be from %2 to %3")
                                  .arg(keyText(key))
                                  .arg(range.lowest)
                                  .arg(range.highest);
    into = int(value);
    return std::nullopt;
}

// An unknown key reports no fault here, so the caller has to ask isKnownKey first.
Fault takeKey(std::string_view key, const toml::node& node, UserSettings& settings) {
    if (key == "ignore")
        return takeStrings(node, key, settings.ignore);
    if (key == "project_roots")
        return takeStrings(node, key, settings.projectRoots);
    if (key == "idle_months")
        return takeNumber(node, key, idleMonthsRange, settings.idleMonths);
    if (key == "dormant_months")
        return takeNumber(node, key, dormantMonthsRange, settings.dormantMonths);
    if (key == "large_log_mib")
        return takeNumber(node, key, largeLogRange, settings.largeLogMiB);
    return std::nullopt;
}

// Has to list the same keys as takeKey: one missing here is refused as unknown, one missing there
// is accepted without any effect.
bool isKnownKey(std::string_view key) {
    return key == "ignore" || key == "project_roots" || key == "idle_months" ||
           key == "dormant_months" || key == "large_log_mib";
}

// A TOML basic string.
QByteArray quoted(const QString& value) {
    QByteArray text = "\"";
    for (const char c : value.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            text += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            text += c;
        }
    }
    return text + '"';
}

QByteArray listText(const QStringList& values) {
    if (values.isEmpty())
        return "[]";
    QByteArray text = "[\n";
    for (const QString& value : values)
        text += "    " + quoted(value) + ",\n";
    return text + "]";
}

} // namespace

qint64 UserSettings::idleSeconds() const {
    return monthsInSeconds(idleMonths);
}

qint64 UserSettings::dormantSeconds() const {
    return monthsInSeconds(dormantMonths);
}

qint64 UserSettings::largeLogBytes() const {
    // Widened before multiplying, since the highest setting, 1024 * 1024 MiB, is 2^40 bytes and
    // does not fit an int.
    return qint64(largeLogMiB) * 1024 * 1024;
}

FilePath userSettingsFile(const ScanContext& context) {
    FilePath folder = context.variable("XDG_CONFIG_HOME");
    // An empty value fails this test as well and so leads to .config.
    if (!folder.startsWith('/'))
        folder = context.inHome(".config");
    return joinedPath(folder, "halcyra/config.toml");
}

std::variant<UserSettings, QString> parseUserSettings(QByteArrayView text, const FilePath& file) {
    const QString prefix = QString::fromUtf8(file) + QStringLiteral(": ");
    const TomlDocument document = readToml(text);
    if (!document.table)
        return prefix + document.error;
    UserSettings settings;
    for (const auto& [key, node] : *document.table) {
        if (!isKnownKey(key.str()))
            return prefix + QStringLiteral("line %1: unknown key ").arg(key.source().begin.line) +
                   keyText(key.str());
        if (const Fault fault = takeKey(key.str(), node, settings))
            return prefix + *fault;
    }
    // Compared after the loop because the keys may come in either order, or one may be left at its
    // default: idle_months = 18 alone conflicts with the default 12 for dormant_months.
    if (settings.dormantMonths < settings.idleMonths) {
        const toml::node* dormant = document.table->get("dormant_months");
        const toml::node* idle = document.table->get("idle_months");
        // One of the two nodes is sure to exist, because the defaults 6 and 12 do not conflict.
        // Changing the defaults so that they do would make this dereference null.
        return prefix + lineOf(dormant ? *dormant : *idle) +
               QStringLiteral("dormant_months must not be below idle_months");
    }
    return settings;
}

std::variant<UserSettings, QString> readUserSettings(const FilePath& file, bool required) {
    const UniqueFd fd(::open(file.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        // Only a file that does not exist can stand for the defaults; a denied permission, for
        // example, is reported even when the file is not required.
        if (errno == ENOENT && !required)
            return UserSettings{};
        return QString::fromUtf8(file) + QStringLiteral(": could not be read: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }
    QByteArray text;
    char buffer[16384];
    // One read may return less than the buffer holds, so only a result of 0 ends the file. A read
    // interrupted by a signal is tried again.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QString::fromUtf8(file) + QStringLiteral(": could not be read: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    return parseUserSettings(text, file);
}

// Numbers are written unchecked, so the text reads back only if the settings already keep the
// ranges and the order of the two month values.
QByteArray userSettingsText(const UserSettings& settings) {
    QByteArray text =
        "# Halcyra's settings. Paths may start with ~/; ignore also takes glob patterns\n"
        "# (* and ? within a name, ** across folders; a pattern without / matches a name\n"
        "# anywhere). A folder holding a file named .halcyra-keep is never offered either.\n\n";
    text += "ignore = " + listText(settings.ignore) + '\n';
    text += "project_roots = " + listText(settings.projectRoots) + '\n';
    text += "idle_months = " + QByteArray::number(settings.idleMonths) + '\n';
    text += "dormant_months = " + QByteArray::number(settings.dormantMonths) + '\n';
    text += "large_log_mib = " + QByteArray::number(settings.largeLogMiB) + '\n';
    return text;
}

bool isLiteralPattern(const QString& pattern) {
    // A "[" that is never closed counts as a glob character too, although globExpression then
    // matches it as itself.
    return !pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')) &&
           !pattern.contains(QLatin1Char('['));
}

} // namespace Core
