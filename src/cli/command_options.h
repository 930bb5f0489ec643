#pragma once

#include "cli/clean_selection.h"
#include "core/scan_item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace Cli {

enum class Command { scan = 1, clean = 2 };

// What `halcyra scan` and `halcyra clean` were asked; each command reads the fields it offers.
struct Options {
    FilePath home;
    bool quiet = false;
    bool json = false;
    std::optional<FilePath> csv;
    CleanRequest request;
    bool permanent = false;
    bool emptyLogs = false;
    bool emptyTrashAfter = false;
    bool dryRun = false;
    bool yes = false;
    // The settings file instead of the usual one, and ignore entries beside its own.
    std::optional<FilePath> config;
    QStringList excludes;
};

// One option of the terminal commands. Both commands parse with the same table: an option they
// share is one row with both commands' bits.
struct OptionRow {
    QString shortName; // empty when there is none
    QString longName;
    QString valueName; // empty for a switch
    QString description;
    int commands; // bits of Command
    bool repeatable = false;
    // Takes the option's values (one per time it was given) into `options`; the reason, as one
    // line, when a value is not acceptable.
    std::optional<QString> (*take)(Options& options, const QStringList& values);
};

const QList<OptionRow>& optionTable();

// "usage: halcyra scan [-q] [--home DIR] …", built from the table.
QString usageLine(Command command);
// The command's help, its usage line first.
QString helpText(Command command);

// The command's options from `arguments` (the words after the command word, as argumentList()
// gives them), or the exit status to end with at once: 0 after printing the help or the
// version, 2 after printing one usage error line.
std::variant<Options, int> parseOptions(Command command, const QStringList& arguments);

// One line on standard error naming the fault and the usage; returns the exit status 2.
int usageError(const QString& detail, const QString& usage);

} // namespace Cli
