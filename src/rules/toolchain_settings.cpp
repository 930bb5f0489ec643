#include "rules/toolchain_settings.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace Rules::Toolchains {

namespace {

// One "key = value" of a TOML file: the full key (table and dotted parts), and the value when
// it is a string.
struct TomlEntry {
    QList<QByteArray> key;
    std::optional<QByteArray> text;
};

// Reads the TOML the version managers write: tables, dotted and quoted keys, strings, bare
// values (numbers, booleans, dates) and one-line arrays and inline tables. Multi-line forms are
// never written by them and are refused along with every syntax error.
class TomlReader {
public:
    explicit TomlReader(const QByteArray& line) : line_(line) {}

    static std::optional<QList<TomlEntry>> read(const QByteArray& text) {
        QList<TomlEntry> entries;
        QList<QByteArray> table;
        for (const QByteArray& line : text.split('\n')) {
            TomlReader reader(line);
            reader.skipSpace();
            if (reader.atLineEnd())
                continue;
            if (reader.peek() == '[') {
                std::optional<QList<QByteArray>> header = reader.header();
                if (!header)
                    return std::nullopt;
                table = *header;
                continue;
            }
            std::optional<TomlEntry> entry = reader.keyValue();
            if (!entry)
                return std::nullopt;
            entry->key = table + entry->key;
            entries.append(std::move(*entry));
        }
        return entries;
    }

private:
    const QByteArray& line_;
    qsizetype at_ = 0;

    char peek(qsizetype ahead = 0) const {
        return at_ + ahead < line_.size() ? line_.at(at_ + ahead) : '\0';
    }
    void skipSpace() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\r')
            ++at_;
    }
    bool atLineEnd() const { return at_ >= line_.size() || peek() == '#'; }
    bool restIsEmpty() {
        skipSpace();
        return atLineEnd();
    }

    static bool isBareKeyChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }

    std::optional<QByteArray> basicString() {
        if (peek(1) == '"' && peek(2) == '"')
            return std::nullopt;
        ++at_;
        QByteArray text;
        while (at_ < line_.size()) {
            const char c = line_.at(at_++);
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            const char escaped = peek();
            ++at_;
            switch (escaped) {
            case '"':
            case '\\':
                text += escaped;
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'u':
            case 'U': {
                const qsizetype digits = escaped == 'u' ? 4 : 8;
                bool ok = false;
                const uint code = line_.mid(at_, digits).toUInt(&ok, 16);
                if (!ok || line_.mid(at_, digits).size() != digits)
                    return std::nullopt;
                const char32_t character = code;
                text += QString::fromUcs4(&character, 1).toUtf8();
                at_ += digits;
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt; // unterminated
    }

    std::optional<QByteArray> literalString() {
        if (peek(1) == '\'' && peek(2) == '\'')
            return std::nullopt;
        const qsizetype end = line_.indexOf('\'', at_ + 1);
        if (end < 0)
            return std::nullopt;
        QByteArray text = line_.mid(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        return text;
    }

    std::optional<QByteArray> string() { return peek() == '"' ? basicString() : literalString(); }

    std::optional<QList<QByteArray>> key() {
        QList<QByteArray> parts;
        for (;;) {
            skipSpace();
            if (peek() == '"' || peek() == '\'') {
                std::optional<QByteArray> part = string();
                if (!part)
                    return std::nullopt;
                parts.append(*part);
            } else {
                const qsizetype start = at_;
                while (isBareKeyChar(peek()))
                    ++at_;
                if (at_ == start)
                    return std::nullopt;
                parts.append(line_.mid(start, at_ - start));
            }
            skipSpace();
            if (peek() != '.')
                return parts;
            ++at_;
        }
    }

    std::optional<QList<QByteArray>> header() {
        const bool arrayOfTables = peek(1) == '[';
        at_ += arrayOfTables ? 2 : 1;
        std::optional<QList<QByteArray>> name = key();
        if (!name || peek() != ']')
            return std::nullopt;
        ++at_;
        if (arrayOfTables) {
            if (peek() != ']')
                return std::nullopt;
            ++at_;
        }
        if (!restIsEmpty())
            return std::nullopt;
        return name;
    }

    // An array or inline table, on this line, strings inside taken whole.
    bool skipCollection() {
        QByteArray open;
        while (at_ < line_.size()) {
            const char c = peek();
            if (c == '"' || c == '\'') {
                if (!string())
                    return false;
                continue;
            }
            ++at_;
            if (c == '[' || c == '{') {
                open += c;
            } else if (c == ']' || c == '}') {
                if (open.isEmpty() || open.back() != (c == ']' ? '[' : '{'))
                    return false;
                open.chop(1);
                if (open.isEmpty())
                    return true;
            } else if (c == '#') {
                return false;
            }
        }
        return false;
    }

    std::optional<TomlEntry> keyValue() {
        TomlEntry entry;
        std::optional<QList<QByteArray>> name = key();
        if (!name || peek() != '=')
            return std::nullopt;
        ++at_;
        entry.key = *name;
        skipSpace();
        const char first = peek();
        if (first == '"' || first == '\'') {
            entry.text = string();
            if (!entry.text)
                return std::nullopt;
        } else if (first == '[' || first == '{') {
            if (!skipCollection())
                return std::nullopt;
        } else {
            const qsizetype start = at_;
            while (isBareKeyChar(peek()) || peek() == '.' || peek() == ':' || peek() == '+')
                ++at_;
            if (at_ == start)
                return std::nullopt;
        }
        if (!restIsEmpty())
            return std::nullopt;
        return entry;
    }
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of the text, "#" to the end of a line a comment.
QList<QByteArray> words(const QByteArray& text) {
    QList<QByteArray> found;
    for (QByteArray line : text.split('\n')) {
        if (const qsizetype comment = line.indexOf('#'); comment >= 0)
            line.truncate(comment);
        for (const QByteArray& word : line.simplified().split(' ')) {
            if (!word.isEmpty())
                found.append(word);
        }
    }
    return found;
}

QList<QByteArray> pyenvVersions(const QList<QByteArray>& names) {
    QList<QByteArray> versions;
    for (const QByteArray& name : names) {
        if (!name.isEmpty() && name != "system" && !versions.contains(name))
            versions.append(name);
    }
    return versions;
}

// "v18.17.0" as numbers; nothing for a name that is no version.
std::optional<QList<int>> nodeVersionNumbers(const QByteArray& name) {
    if (!name.startsWith('v'))
        return std::nullopt;
    QList<int> numbers;
    for (const QByteArray& part : name.mid(1).split('.')) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || part.isEmpty() || !isDigit(part.front()))
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

// The highest installed version the selector prefixes ("v18" and "v18.17" prefix "v18.17.0").
QByteArray highestNode(const QList<QByteArray>& installed, const QByteArray& prefix) {
    QByteArray best;
    std::optional<QList<int>> bestNumbers;
    for (const QByteArray& name : installed) {
        const std::optional<QList<int>> numbers = nodeVersionNumbers(name);
        if (!numbers || (!prefix.isEmpty() && name != prefix && !name.startsWith(prefix + '.')))
            continue;
        if (!bestNumbers || *numbers > *bestNumbers) {
            best = name;
            bestNumbers = numbers;
        }
    }
    return best;
}

constexpr int nvmAliasDepth = 16;

} // namespace

std::optional<RustupSettings> parseRustupSettings(const QByteArray& text) {
    const std::optional<QList<TomlEntry>> entries = TomlReader::read(text);
    if (!entries)
        return std::nullopt;
    RustupSettings settings;
    for (const TomlEntry& entry : *entries) {
        const bool isDefault = entry.key == QList<QByteArray>{"default_toolchain"};
        const bool isOverride = entry.key.size() == 2 && entry.key.front() == "overrides";
        if (!isDefault && !isOverride)
            continue;
        // A toolchain given as anything but a string is a file rustup did not write.
        if (!entry.text)
            return std::nullopt;
        if (isDefault)
            settings.defaultToolchain = *entry.text;
        else
            settings.overrides.append(*entry.text);
    }
    return settings;
}

std::optional<QByteArray> parseRustToolchainFile(const QByteArray& text) {
    const QList<QByteArray> lines = [&] {
        QList<QByteArray> kept;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                kept.append(line.trimmed());
        }
        return kept;
    }();
    static const QRegularExpression bareChannel(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
    if (lines.size() == 1 && !lines.front().contains('=') && !lines.front().startsWith('[')) {
        if (!bareChannel.match(QString::fromUtf8(lines.front())).hasMatch())
            return std::nullopt;
        return lines.front();
    }
    const std::optional<QList<TomlEntry>> entries = TomlReader::read(text);
    if (!entries)
        return std::nullopt;
    QByteArray channel;
    for (const TomlEntry& entry : *entries) {
        if (entry.key != QList<QByteArray>{"toolchain", "channel"})
            continue;
        if (!entry.text)
            return std::nullopt;
        channel = *entry.text;
    }
    return channel;
}

bool rustupChannelSelects(const QByteArray& channel, const QByteArray& folder) {
    if (channel.isEmpty())
        return false;
    if (folder == channel)
        return true;
    // What follows the channel must be a host triple, which starts with its architecture:
    // a digit there is the date of a dated channel ("nightly" vs "nightly-2024-01-01-…").
    return folder.size() > channel.size() + 1 && folder.startsWith(channel) &&
           folder.at(channel.size()) == '-' && isLetter(folder.at(channel.size() + 1));
}

QByteArray rustupChannelOf(const QByteArray& folder) {
    static const QRegularExpression channel(
        QStringLiteral("^(?:stable|beta|nightly|\\d+\\.\\d+(?:\\.\\d+)?(?:-beta(?:\\.\\d+)?)?)"
                       "(?:-\\d{4}-\\d{2}-\\d{2})?(?=-[A-Za-z])"));
    const QRegularExpressionMatch match = channel.match(QString::fromUtf8(folder));
    return match.hasMatch() ? match.captured().toUtf8() : folder;
}

QList<QByteArray> parsePyenvVersionFile(const QByteArray& text) {
    return pyenvVersions(words(text));
}

QList<QByteArray> parsePyenvVersionVariable(const QByteArray& value) {
    QList<QByteArray> names;
    for (const QByteArray& part : value.split(':'))
        names += words(part);
    return pyenvVersions(names);
}

QByteArray parseNvmSelector(const QByteArray& text) {
    const QList<QByteArray> found = words(text);
    return found.isEmpty() ? QByteArray() : found.front();
}

std::optional<QByteArray> resolveNvmSelector(const QByteArray& selector,
                                             const QList<QByteArray>& installed,
                                             const NvmAliasReader& readAlias) {
    static const QRegularExpression version(QStringLiteral("^v?\\d+(\\.\\d+){0,2}$"));
    QByteArray next = selector.trimmed();
    for (int depth = 0; depth < nvmAliasDepth; ++depth) {
        // io.js versions live in a folder of their own.
        if (next.isEmpty() || next == "system" || next == "none" || next == "iojs" ||
            next.startsWith("iojs-"))
            return QByteArray();
        if (next == "node" || next == "stable")
            return highestNode(installed, {});
        if (version.match(QString::fromUtf8(next)).hasMatch())
            return highestNode(installed, next.startsWith('v') ? next : 'v' + next);
        // Anything else names an alias file; one that would lie outside the alias folder is
        // no alias nvm made.
        if (next.startsWith('/') || next.split('/').contains(".."))
            return std::nullopt;
        const SmallFile alias = readAlias(next);
        if (alias.state != SmallFile::State::read)
            return std::nullopt;
        next = parseNvmSelector(alias.text);
    }
    return std::nullopt;
}

std::optional<QByteArray> iniValue(const QByteArray& text, const QByteArray& key) {
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.trimmed().startsWith('#'))
            continue;
        if (line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

std::optional<QByteArray> androidImageOf(const QByteArray& sysdir) {
    QByteArray path = sysdir.trimmed();
    path.replace('\\', '/');
    // Some tools write the full path of the image.
    const qsizetype images = path.lastIndexOf("system-images/");
    if (images < 0 || (images > 0 && path.at(images - 1) != '/'))
        return std::nullopt;
    QList<QByteArray> parts;
    for (const QByteArray& part : path.mid(images + 14).split('/')) {
        if (part == "." || part == "..")
            return std::nullopt;
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.size() != 3)
        return std::nullopt;
    return parts.join('/');
}

} // namespace Rules::Toolchains
