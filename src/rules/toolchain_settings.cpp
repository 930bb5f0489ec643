/*
 * Turns the text of version managers' files into the versions they name, and matches wanted
 * versions against the names of installed ones. Text is cut into words, split at an equals sign or
 * read as TOML, then handed back as plain lists and structs. An empty result means the text names
 * nothing, which callers must keep apart from std::nullopt. Nothing is remembered between calls,
 * and the one way out to other files is the alias reader that resolveNvmSelector is given.
 */
#include "rules/toolchain_settings.h"

#include "core/toml_document.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace Rules::Toolchains {

namespace {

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
        // simplified() collapses tabs, repeated spaces and a trailing carriage return, so
        // splitting on one space is enough. A blank line still gives one empty part, which the
        // check drops.
        for (const QByteArray& word : line.simplified().split(' ')) {
            if (!word.isEmpty())
                found.append(word);
        }
    }
    return found;
}

// Keeps the order of first mention and drops repeats.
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
        // toInt also takes a sign, so the first character must be a digit: "v-1" is refused here,
        // and "v18.x" by toInt itself. The empty check stands before front(), which needs at least
        // one byte.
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
        // The added dot keeps "v1" from selecting "v18.17.0". An empty prefix lets every version
        // through.
        if (!numbers || (!prefix.isEmpty() && name != prefix && !name.startsWith(prefix + '.')))
            continue;
        // The lists compare number by number, so 18.17.0 beats 18.9.0; comparing the names as text
        // would pick v18.9.0.
        if (!bestNumbers || *numbers > *bestNumbers) {
            best = name;
            bestNumbers = numbers;
        }
    }
    return best;
}

// Bounds the passes of resolveNvmSelector, so aliases that name each other come to an end. The
// last pass must find the answer itself, which leaves room for 15 aliases before it.
constexpr int nvmAliasDepth = 16;

// What a key that decides use holds: nothing there, a string, or anything else (which the tool
// itself would refuse, so what it decides cannot be known).
enum class Found { absent, string, other };

// Writes to `into` only when a string is found; for the other two results the caller's value stays
// as it was.
Found stringAt(const toml::node* node, QByteArray& into) {
    if (!node)
        return Found::absent;
    const toml::value<std::string>* text = node->as_string();
    if (!text)
        return Found::other;
    into = QByteArray::fromStdString(text->get());
    return Found::string;
}

} // namespace

std::optional<RustupSettings> parseRustupSettings(const QByteArray& text) {
    const Core::TomlDocument document = Core::readToml(text);
    if (!document.table)
        return std::nullopt;
    RustupSettings settings;
    // A missing key is fine and leaves the default empty; a value of another type voids the whole
    // result.
    if (stringAt(document.table->get("default_toolchain"), settings.defaultToolchain) ==
        Found::other)
        return std::nullopt;
    if (const toml::node* overrides = document.table->get("overrides")) {
        const toml::table* folders = overrides->as_table();
        if (!folders)
            return std::nullopt;
        for (const auto& [folder, toolchain] : *folders) {
            QByteArray name;
            // One unreadable override voids everything: skipping it would return a list that
            // silently lacks a toolchain in use.
            if (stringAt(&toolchain, name) != Found::string)
                return std::nullopt;
            settings.overrides.append(name);
        }
    }
    return settings;
}

std::optional<RustToolchainFile> parseRustToolchainFile(const QByteArray& text) {
    // The trimmed, non-blank lines serve only to recognise the legacy form; the TOML reader below
    // gets the text unchanged.
    const QList<QByteArray> lines = [&] {
        QList<QByteArray> kept;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                kept.append(line.trimmed());
        }
        return kept;
    }();
    // The legacy form: one bare channel.
    static const QRegularExpression bareChannel(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
    // A single line such as "nightly-2024-01-01" is taken as the channel, while a lone
    // "[toolchain]" goes on to the TOML reader.
    if (lines.size() == 1 && !lines.front().contains('=') && !lines.front().startsWith('[')) {
        if (!bareChannel.match(QString::fromUtf8(lines.front())).hasMatch())
            return std::nullopt;
        return RustToolchainFile{lines.front(), {}};
    }
    const Core::TomlDocument document = Core::readToml(text);
    if (!document.table)
        return std::nullopt;
    RustToolchainFile file;
    const toml::node* toolchain = document.table->get("toolchain");
    // A document without this table is understood and names nothing, so the result is an empty
    // file struct and not std::nullopt.
    if (!toolchain)
        return file;
    const toml::table* table = toolchain->as_table();
    if (!table || stringAt(table->get("channel"), file.channel) == Found::other ||
        stringAt(table->get("path"), file.path) == Found::other)
        return std::nullopt;
    return file;
}

// A channel written with its host triple equals the folder name. Otherwise the folder must go on
// with a dash and a letter: "1.7" does not select "1.75.0-x86_64-unknown-linux-gnu", because a "5"
// follows it. The size test guarantees that both inspected positions exist.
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

// The lookahead demands a dash and a letter after the channel without making them part of the
// match: "nightly-2024-01-01-x86_64-unknown-linux-gnu" gives "nightly-2024-01-01". A name that
// does not fit, such as a custom toolchain's, comes back whole.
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

// Each part goes through the same word splitting as a version file, and repeats are dropped across
// all parts: "3.11.7:system:3.11.7" gives just "3.11.7".
QList<QByteArray> parsePyenvVersionVariable(const QByteArray& value) {
    QList<QByteArray> names;
    for (const QByteArray& part : value.split(':'))
        names += words(part);
    return pyenvVersions(names);
}

QByteArray parseNvmSelector(const QByteArray& text) {
    const QList<QByteArray> found = words(text);
    // Only the first word counts; whatever follows it is ignored.
    return found.isEmpty() ? QByteArray() : found.front();
}

std::optional<QByteArray> resolveNvmSelector(const QByteArray& selector,
                                             const QList<QByteArray>& installed,
                                             const NvmAliasReader& readAlias) {
    static const QRegularExpression version(QStringLiteral("^v?\\d+(\\.\\d+){0,2}$"));
    QByteArray next = selector.trimmed();
    // Each pass either answers or replaces `next` with what its alias file holds: "default" may
    // lead to "18", which the following pass resolves to the highest installed v18.
    for (int depth = 0; depth < nvmAliasDepth; ++depth) {
        // io.js versions live in a folder of their own.
        if (next.isEmpty() || next == "system" || next == "none" || next == "iojs" ||
            next.startsWith("iojs-"))
            return QByteArray();
        if (next == "node" || next == "stable")
            return highestNode(installed, {});
        // Installed names begin with "v", so "18.17" is looked up as "v18.17". When no installed
        // version fits, the result is empty and not std::nullopt, since the selector itself was
        // understood.
        if (version.match(QString::fromUtf8(next)).hasMatch())
            return highestNode(installed, next.startsWith('v') ? next : 'v' + next);
        // Anything else names an alias file; one that would lie outside the alias folder is
        // no alias nvm made.
        if (next.startsWith('/') || next.split('/').contains(".."))
            return std::nullopt;
        const SmallFile alias = readAlias(next);
        if (alias.state != SmallFile::State::read)
            return std::nullopt;
        // An alias file without a word leaves `next` empty, and the next pass then answers that
        // nothing is picked.
        next = parseNvmSelector(alias.text);
    }
    return std::nullopt;
}

// The first line with the key wins, and section headings play no part. Only the first equals sign
// separates, so a value may contain more of them. A key with nothing after it gives an empty
// value, while a missing key gives std::nullopt.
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
    // The folder name must start the text or follow a slash, so "my-system-images/" does not
    // count.
    if (images < 0 || (images > 0 && path.at(images - 1) != '/'))
        return std::nullopt;
    QList<QByteArray> parts;
    // 14 is the length of "system-images/". In
    // "/opt/sdk/system-images/android-34/google_apis/x86_64/" the match is at 9, so the parts are
    // read from 23 on.
    for (const QByteArray& part : path.mid(images + 14).split('/')) {
        if (part == "." || part == "..")
            return std::nullopt;
        if (!part.isEmpty())
            parts.append(part);
    }
    // Empty parts were dropped, so a trailing or doubled slash does no harm, but a path with more
    // or fewer than three levels is refused.
    if (parts.size() != 3)
        return std::nullopt;
    return parts.join('/');
}

std::optional<QList<ToolVersions>> parseToolVersions(const QByteArray& text) {
    QList<ToolVersions> tools;
    for (QByteArray line : text.split('\n')) {
        if (const qsizetype comment = line.indexOf('#'); comment >= 0)
            line.truncate(comment);
        const QList<QByteArray> found = words(line);
        if (found.isEmpty())
            continue;
        // A tool without a version is a line asdf refuses.
        if (found.size() < 2)
            return std::nullopt;
        // The first word is the tool and the rest are its versions in written order. A tool on two
        // lines gets two entries, so callers must look at all of them.
        tools.append({found.front(), found.mid(1)});
    }
    return tools;
}

std::optional<QList<ToolVersions>> parseSdkmanrc(const QByteArray& text) {
    QList<ToolVersions> tools;
    for (QByteArray line : text.split('\n')) {
        if (const qsizetype comment = line.indexOf('#'); comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            return std::nullopt;
        const QByteArray candidate = line.left(equals).trimmed();
        const QByteArray version = line.mid(equals + 1).trimmed();
        // One line with an empty side voids the whole file, as does a line without an equals sign.
        if (candidate.isEmpty() || version.isEmpty())
            return std::nullopt;
        tools.append({candidate, {version}});
    }
    return tools;
}

QList<QByteArray> pyvenvBases(const QByteArray& text) {
    QList<QByteArray> bases;
    // venv and uv write "home", the folder of the interpreter; virtualenv adds the base's own
    // prefix and executable.
    for (const QByteArray key : {"home", "base-prefix", "base-executable"}) {
        // Missing and empty keys are skipped, so the list holds up to three paths, which may mix
        // folders with an executable.
        if (const std::optional<QByteArray> value = iniValue(text, key); value && !value->isEmpty())
            bases.append(*value);
    }
    return bases;
}

// Compares the first dotted number in each name: "temurin-17.0.8+7" and "17.0.8-tem" both yield
// "17.0.8". A name without digits selects nothing.
bool versionNumberSelects(const QByteArray& wanted, const QByteArray& installed) {
    static const QRegularExpression number(QStringLiteral("\\d+(?:\\.\\d+)*"));
    const QRegularExpressionMatch a = number.match(QString::fromUtf8(wanted));
    const QRegularExpressionMatch b = number.match(QString::fromUtf8(installed));
    if (!a.hasMatch() || !b.hasMatch())
        return false;
    const QString w = a.captured();
    const QString i = b.captured();
    // The dot makes the match end at a whole component: "17" selects "17.0.8" but "1" does not. It
    // works one way only, so "17.0.8" does not select "17".
    return i == w || i.startsWith(w + '.');
}

} // namespace Rules::Toolchains
