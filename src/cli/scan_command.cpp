/*
 * Runs one scan from start to exit status: picks the context, applies settings, scans, then writes
 * the results as CSV, JSON or a table. The optional `incomplete` is the thread through the second
 * half: it is set only when the scan was stopped, and then marks the CSV and the JSON totals and
 * decides the exit status.
 */
#include "cli/scan_command.h"

#include "cli/cli_support.h"
#include "cli/json_lines.h"
#include "cli/scan_output.h"
#include "model/app_model.h"
#include "model/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int runScanCommand(const Cli::Options& options) {
    const std::optional<Core::ScanContext> context = options.home.isEmpty()
                                                         ? Core::ScanContext::forThisProcess()
                                                         : Cli::homeFolderContext(options.home);
    if (!context)
        return 1;

    Cli::Session session(*context);
    AppModel& model = session.model();
    // Stopped by Ctrl+C, the scan still reports what it found, marked incomplete.
    Cli::useSettingsOptions(model, options.config, options.excludes);
    const bool whole = Cli::scanToEnd(model, !options.quiet);
    // Checked before anything is written, so unusable settings end the command without results on
    // standard output.
    if (!Cli::settingsWereUsable(model))
        return 1;
    std::optional<Incomplete> incomplete;
    if (!whole)
        incomplete = Incomplete{model.notScanned()};
    const QList<ScanItem> items = session.items();
    ListTotals totals = Cli::listedTotals(model);
    totals.complete = whole;

    bool ok = true;
    if (options.csv) {
        const QByteArray csv =
            reportText(items, model.selection(), incomplete, model.unreadablePaths()).toUtf8();
        // "-" sends the CSV to standard output, where a short write counts as failure; any other
        // value is a file path.
        if (*options.csv == "-") {
            ok = std::fwrite(csv.constData(), 1, csv.size(), stdout) ==
                 static_cast<size_t>(csv.size());
        } else if (!writeFileAtomically(*options.csv, csv)) {
            std::fprintf(stderr, "halcyra: could not write %s: %s\n",
                         terminalText(*options.csv).toUtf8().constData(), std::strerror(errno));
            ok = false;
        }
    }
    // With CSV on standard output the table is left out, so the data is not mixed with text.
    const bool stdoutTaken = options.csv && *options.csv == "-";
    if (options.json) {
        if (!options.quiet) {
            for (const FilePath& folder : model.unreadablePaths())
                JsonLines::print(JsonLines::unreadableRecord(folder), stdout);
            JsonLines::printItems(items, model.selection(), stdout);
        }
        QJsonObject record = JsonLines::totalsRecord(totals);
        if (incomplete)
            JsonLines::addNotScanned(record, incomplete->notScanned);
        JsonLines::print(record, stdout);
    } else if (!stdoutTaken) {
        if (options.quiet)
            printTotalLine(totals, stdout);
        else
            printTable(items, totals, stdout);
    }
    // Flushed before the message on standard error, so the results come first when both reach one
    // terminal.
    std::fflush(stdout);
    // 130 is the shell convention for an end by Ctrl+C (128 + SIGINT, 2). It takes precedence over
    // the 1 of a failed CSV write.
    if (incomplete) {
        std::fprintf(stderr, "%s\n", incompleteText(*incomplete).toUtf8().constData());
        return 130;
    }
    return ok ? 0 : 1;
}
