/*
 * Keeps the options of both commands in one table and derives the usage line, the help and the
 * parser from it. Each row carries a bit mask of the commands that offer it and a function that
 * stores its values in Options or returns a reason to refuse them. parseOptions() registers a
 * command's rows with Qt's parser, answers help and version, rejects malformed lines, and only
 * then calls those functions. Faults end in usageError(), whose status 2 travels back in place of
 * the options.
 */
#include "cli/command_options.h"

#include "cli/argument_text.h"
#include "cli/scan_output.h"

#include <QCommandLineParser>

#include <cstdio>

namespace Cli {

namespace {

// 1 | 2 gives 3, so a row with this mask passes the `commands & int(command)` test for either
// command.
constexpr int both = int(Command::scan) | int(Command::clean);

using Taken = std::optional<QString>;

// Fills the column for help and version, which parseOptions() answers before it reaches the loop
// that calls these functions.
Taken takeNothing(Options&, const QStringList&) {
    return std::nullopt;
}

// The raw values, five a line.
QString categoryList() {
    QStringList lines;
    QStringList line;
    for (CleanupCategory category : allCategories()) {
        line.append(rawValue(category));
        // Twelve categories, say, would give lines of 5, 5 and 2; the short last one is added
        // after the loop, and an exact multiple of 5 leaves nothing to add.
        if (line.size() == 5) {
            lines.append(line.join(QStringLiteral(", ")));
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines.append(line.join(QStringLiteral(", ")));
    return lines.join(QStringLiteral(",\n"));
}

const char* const scanAbout =
    "Scans the home folder and lists what could be reclaimed, largest first (equal sizes by\n"
    "path). Nothing is changed: the scan only reads. The total counts an item inside another\n"
    "listed item once.";
const char* const cleanAbout =
    "Scans like \"halcyra scan\", prints the plan and cleans it the way the window's Clean\n"
    "button does. Without --category and --path it takes the window's default selection:\n"
    "the safe items. --category, --path and --path-bytes add up. Items of the trash\n"
    "category are only ever deleted permanently: add --delete.";
const char* const scanStatus =
    "Exit status: 0 done, 1 the home folder, the settings file or the CSV file could not be\n"
    "used, 2 a usage error, 130 interrupted.";
const char* const cleanStatus =
    "Exit status: 0 every item cleaned (or nothing to clean), 1 some item failed, the answer\n"
    "was no or the settings file could not be used, 2 a usage error, 130 interrupted.\n"
    "Ctrl+C while cleaning stops after the current item.";

// Shifts continuation lines only. The first line stays as it is, because the caller has already
// printed something in front of it.
QString indented(const QString& text, int width) {
    QString copy = text;
    return copy.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(width, QLatin1Char(' ')));
}

// Gives "-q, --quiet" for a switch with a short name and "--home DIR" for an option that has only
// a long name and takes a value. helpText() measures this text and prints it, so both uses have to
// stay the same.
QString optionWords(const OptionRow& row) {
    QString words = row.shortName.isEmpty()
                        ? QString()
                        : QLatin1Char('-') + row.shortName + QLatin1String(", ");
    words += QLatin1String("--") + row.longName;
    if (!row.valueName.isEmpty())
        words += QLatin1Char(' ') + row.valueName;
    return words;
}

// Kept out of the usage line, though the help still lists them.
bool isInformational(const OptionRow& row) {
    return row.longName == QLatin1String("help") || row.longName == QLatin1String("version");
}

} // namespace

// The list is built once, on the first call, and lives until the program ends. helpText() and
// parseOptions() rely on that when they hold pointers to its rows. The order of the rows is the
// order in the help and the usage line, and also the order in which values are taken.
const QList<OptionRow>& optionTable() {
    // Add an option here, with its field in Options: both commands' help, usage line and parser
    // take it from this table.
    static const QList<OptionRow> table = {
        {QStringLiteral("h"),
         QStringLiteral("help"),
         {},
         QStringLiteral("show this help"),
         both,
         false,
         takeNothing},
        {QStringLiteral("V"),
         QStringLiteral("version"),
         {},
         QStringLiteral("show the version"),
         both,
         false,
         takeNothing},
        {QStringLiteral("q"),
         QStringLiteral("quiet"),
         {},
         QStringLiteral("print only errors and the last line (no table, no progress)"),
         both,
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.quiet = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("home"),
         QStringLiteral("DIR"),
         QStringLiteral("scan DIR as the home folder instead of your own"),
         both,
         false,
         [](Options& o, const QStringList& values) -> Taken {
             // For an option that is not repeatable the last value wins: `--home a --home b` scans
             // b.
             o.home = argumentBytes(values.last());
             return std::nullopt;
         }},
        {{},
         QStringLiteral("config"),
         QStringLiteral("FILE"),
         QStringLiteral("read the settings from FILE instead of\n"
                        "$XDG_CONFIG_HOME/halcyra/config.toml"),
         both,
         false,
         [](Options& o, const QStringList& values) -> Taken {
             o.config = argumentBytes(values.last());
             return std::nullopt;
         }},
        {{},
         QStringLiteral("exclude"),
         QStringLiteral("GLOB"),
         QStringLiteral("never offer what GLOB matches, nor anything inside it, as an ignore\n"
                        "entry of the settings would (\"~/work/keep\", \"**/*.iso\")"),
         both,
         true,
         [](Options& o, const QStringList& values) -> Taken {
             for (const QString& value : values) {
                 // Trimming serves the test alone; an accepted pattern is stored with its spaces.
                 if (value.trimmed().isEmpty())
                     return QStringLiteral("--exclude needs a pattern");
                 o.excludes.append(value);
             }
             return std::nullopt;
         }},
        {{},
         QStringLiteral("json"),
         {},
         QStringLiteral("print JSON lines instead of the table: one per item (for clean, the\n"
                        "plan, then one outcome per item), then a totals record"),
         both,
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.json = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("csv"),
         QStringLiteral("FILE"),
         QStringLiteral("also write the CSV report to FILE (\"-\" for standard output)"),
         int(Command::scan),
         false,
         [](Options& o, const QStringList& values) -> Taken {
             // "-" is stored like any file name here. Its clash with --json can only be judged
             // once both options have been taken, at the end of parseOptions().
             o.csv = argumentBytes(values.last());
             return std::nullopt;
         }},
        {{},
         QStringLiteral("category"),
         QStringLiteral("RAW"),
         QStringLiteral("every item of a category, one of:\n") + categoryList(),
         int(Command::clean),
         true,
         [](Options& o, const QStringList& values) -> Taken {
             for (const QString& value : values) {
                 const auto category = categoryFromRawValue(value);
                 // The first unknown name ends the parse, so categories already appended from this
                 // line are never acted on.
                 if (!category)
                     return QStringLiteral("unknown category: ") +
                            terminalText(argumentBytes(value));
                 o.request.categories.append(*category);
             }
             return std::nullopt;
         }},
        {{},
         QStringLiteral("path"),
         QStringLiteral("PATH"),
         QStringLiteral("the item listed with exactly this path"),
         int(Command::clean),
         true,
         [](Options& o, const QStringList& values) -> Taken {
             // No check is possible yet whether an item has this path: that needs the scan's
             // results, and chooseItems() reports a path it cannot find.
             for (const QString& value : values)
                 o.request.paths.append(argumentBytes(value));
             return std::nullopt;
         }},
        {{},
         QStringLiteral("path-bytes"),
         QStringLiteral("BASE64"),
         QStringLiteral("the item whose path has these bytes, in base64 as \"path_bytes\" of\n"
                        "--json gives them: for names that are not UTF-8"),
         int(Command::clean),
         true,
         [](Options& o, const QStringList& values) -> Taken {
             for (const QString& value : values) {
                 // Strict decoding: a stray character refuses the whole value instead of being
                 // skipped, which could otherwise name a different path. "L3RtcA==" becomes
                 // "/tmp". The decoded bytes join the same list as --path, so chooseItems() treats
                 // both alike.
                 const auto decoded = QByteArray::fromBase64Encoding(
                     value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                 // An empty result is refused too, since it names no path.
                 if (!decoded || decoded.decoded.isEmpty())
                     return QStringLiteral("not a base64 path: ") +
                            terminalText(argumentBytes(value));
                 o.request.paths.append(decoded.decoded);
             }
             return std::nullopt;
         }},
        {{},
         QStringLiteral("delete"),
         {},
         QStringLiteral("delete permanently instead of moving to the Trash"),
         int(Command::clean),
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.permanent = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("empty-logs"),
         {},
         QStringLiteral("empty log files in place instead of removing them"),
         int(Command::clean),
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.emptyLogs = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("empty-trash-after"),
         {},
         QStringLiteral("then delete for good, from the Trash, what this clean put there"),
         int(Command::clean),
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.emptyTrashAfter = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("dry-run"),
         {},
         QStringLiteral("print the plan and change nothing"),
         int(Command::clean),
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.dryRun = true;
             return std::nullopt;
         }},
        {{},
         QStringLiteral("yes"),
         {},
         QStringLiteral("clean without asking; needed when standard input is not a terminal"),
         int(Command::clean),
         false,
         [](Options& o, const QStringList&) -> Taken {
             o.yes = true;
             return std::nullopt;
         }},
    };
    return table;
}

// For scan this yields "usage: halcyra scan [-q] [--home DIR] [--config FILE] [--exclude GLOB]...
// [--json] [--csv FILE]". The short name is preferred where there is one.
QString usageLine(Command command) {
    QString line = QStringLiteral("usage: halcyra ") +
                   (command == Command::scan ? QLatin1String("scan") : QLatin1String("clean"));
    for (const OptionRow& row : optionTable()) {
        if (!(row.commands & int(command)) || isInformational(row))
            continue;
        line += QLatin1String(" [");
        line += row.shortName.isEmpty() ? QLatin1String("--") + row.longName
                                        : QLatin1Char('-') + row.shortName;
        if (!row.valueName.isEmpty())
            line += QLatin1Char(' ') + row.valueName;
        line += row.repeatable ? QLatin1String("]...") : QLatin1String("]");
    }
    return line;
}

// Works in two passes: the first picks the command's rows and finds the widest option words, the
// second prints them with the descriptions lined up in one column.
QString helpText(Command command) {
    QList<const OptionRow*> rows;
    int width = 0;
    for (const OptionRow& row : optionTable()) {
        if (row.commands & int(command)) {
            rows.append(&row);
            width = std::max(width, int(optionWords(row).size()));
        }
    }
    // For scan the widest words are "--exclude GLOB", 14 characters, so descriptions start after
    // 18 columns.
    width += 4; // two before the words, two after
    const bool scan = command == Command::scan;
    QString text = usageLine(command) + QLatin1Char('\n');
    text += QLatin1String("  ") + indented(QLatin1String(scan ? scanAbout : cleanAbout), 2) +
            QLatin1Char('\n');
    for (const OptionRow* row : rows) {
        // A negative field width makes arg() pad on the right. With a width of 18, two spaces and
        // a field of 16 fill the column exactly, and indented() brings further description lines
        // to the same place.
        text += QStringLiteral("  %1").arg(optionWords(*row), -(width - 2));
        text += indented(row->description, width) + QLatin1Char('\n');
    }
    text += QLatin1String("  ") + indented(QLatin1String(scan ? scanStatus : cleanStatus), 2) +
            QLatin1Char('\n');
    return text;
}

int usageError(const QString& detail, const QString& usage) {
    std::fprintf(stderr, "halcyra: %s \u2014 %s\n", detail.toUtf8().constData(),
                 usage.toUtf8().constData());
    return 2;
}

std::variant<Options, int> parseOptions(Command command, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    QList<const OptionRow*> rows;
    for (const OptionRow& row : optionTable()) {
        // A row of the other command is never registered, so `clean --csv FILE` fails as an
        // unknown option instead of being silently ignored.
        if (!(row.commands & int(command)))
            continue;
        QStringList names{row.longName};
        if (!row.shortName.isEmpty())
            names.prepend(row.shortName);
        parser.addOption(QCommandLineOption(names, row.description, row.valueName));
        rows.append(&row);
    }
    const QString usage = usageLine(command);
    // Qt takes the first word as the program's name and skips it, hence the one put in front.
    // parse() only reports a failure, where process() would print its own message and exit.
    const bool parsed = parser.parse(QStringList{QStringLiteral("halcyra")} + arguments);
    // Help and version answer whatever else the line holds, like every GNU tool.
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", helpText(command).toUtf8().constData());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("halcyra %s\n", HALCYRA_VERSION);
        return 0;
    }
    if (!parsed) {
        // Fits Qt's sentence into the one-line form of usageError(): "Unknown option 'x'." becomes
        // "unknown option 'x'". Line breaks turn into spaces, because an argument quoted in the
        // text may contain them.
        QString reason = parser.errorText();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return usageError(terminalText(argumentBytes(reason).replace('\n', ' ')), usage);
    }
    // The command word was removed by the caller, so whatever is left over is a mistake, including
    // words after "--".
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("unexpected argument: ") +
                              terminalText(argumentBytes(parser.positionalArguments().first())),
                          usage);
    }
    Options options;
    // Goes through the rows in table order, not in the order typed, so of several bad values the
    // one whose row comes first is reported.
    for (const OptionRow* row : rows) {
        if (!parser.isSet(row->longName))
            continue;
        const QStringList values = parser.values(row->longName);
        // Qt treats null and empty strings as equal, so this catches both `--home ""` and
        // `--home=`. A single empty value among several of a repeatable option is enough to refuse
        // the line.
        if (!row->valueName.isEmpty() && values.contains(QString()))
            return usageError(QLatin1String("--") + row->longName + QLatin1String(" needs a value"),
                              usage);
        // A returned text is the fault; nothing returned means the values were stored. On a fault
        // the half-filled options are dropped.
        if (const Taken fault = row->take(options, values))
            return usageError(*fault, usage);
    }
    // Waits until every row has been taken, as the test needs two of them. `--json --csv
    // report.csv` passes, because the two outputs go to different places.
    if (command == Command::scan && options.json && options.csv && *options.csv == "-")
        return usageError(QStringLiteral("--json and --csv - both want standard output"), usage);
    return options;
}

} // namespace Cli
