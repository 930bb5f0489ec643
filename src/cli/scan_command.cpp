/*
 * Runs one scan in the terminal and writes its result as CSV, JSON lines or a table.
 * runScanCommand prepares the session and starts the scan inside the event loop; when the scan
 * ends, by itself or by Ctrl+C, report writes the result, and its return value becomes the exit
 * status through finish. Results go to standard output or the CSV file, notices to standard error.
 */
#include "cli/scan_command.h"

#include "cli/cli_support.h"
#include "cli/json_lines.h"
#include "cli/scan_output.h"
#include "core/file_write.h"
#include "model/session.h"
#include "words/report_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What the finished scan found, in the form the options ask for; the command's status.
int report(const Cli::Options& options, const Session& session, const QList<ScanItem>& items,
           bool whole) {
    // Comes before any output: with unusable settings no results are printed, and the status is 1
    // even for a stopped scan.
    if (!Cli::settingsWereUsable(session))
        return 1;
    std::optional<Incomplete> incomplete;
    if (!whole)
        incomplete = Incomplete{session.notScanned()};
    ListTotals totals = Cli::listedTotals(session);
    // listedTotals only adds up items and cannot tell a stopped scan from a whole one, so the flag
    // is set here.
    totals.complete = whole;

    bool ok = true;
    if (options.csv) {
        const QByteArray csv =
            reportText(items, session.selection(), incomplete, session.unreadablePaths()).toUtf8();
        if (*options.csv == "-") {
            ok = std::fwrite(csv.constData(), 1, csv.size(), stdout) ==
                 static_cast<size_t>(csv.size());
        } else if (!writeFileAtomically(*options.csv, csv)) {
            std::fprintf(stderr, "halcyra: could not write %s: %s\n",
                         terminalText(*options.csv).toUtf8().constData(), std::strerror(errno));
            ok = false;
        }
    }
    // A CSV on standard output replaces the table; one written to a file leaves the table printed
    // as well.
    const bool stdoutTaken = options.csv && *options.csv == "-";
    if (options.json) {
        // Quiet drops the folder and item records but keeps the totals, so JSON output still ends
        // with them.
        if (!options.quiet) {
            for (const FilePath& folder : session.unreadablePaths())
                JsonLines::print(JsonLines::unreadableRecord(folder), stdout);
            JsonLines::printItems(items, session.selection(), stdout);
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
    // Results are flushed before the notices below, which keeps them first when both streams share
    // one destination.
    std::fflush(stdout);
    // The table would otherwise look like the whole story; JSON and CSV list these themselves.
    const QList<FilePath> unreadable = session.unreadablePaths();
    if (!options.quiet && !options.json && !stdoutTaken && !unreadable.isEmpty()) {
        std::fprintf(stderr, "%s\n", unreadableText(unreadable.size()).toUtf8().constData());
        for (const FilePath& folder : unreadable)
            std::fprintf(stderr, "  %s\n", terminalText(folder).toUtf8().constData());
    }
    if (incomplete) {
        std::fprintf(stderr, "%s\n", incompleteText(*incomplete).toUtf8().constData());
        // 128 + 2, the shell's convention for SIGINT; it outranks a failed CSV write, which alone
        // gives 1.
        return 130;
    }
    return ok ? 0 : 1;
}

} // namespace

int runScanCommand(const Cli::Options& options) {
    const std::optional<Core::ScanContext> context = Cli::commandContext(options.home);
    if (!context)
        return 1;

    Cli::Terminal run(*context);
    Session& session = run.session();
    // Stopped by Ctrl+C, the scan still reports what it found, marked incomplete.
    Cli::useSettingsOptions(session, options.config, options.excludes);
    // The settings are applied before this, as the scan starts on the loop's first turn. The
    // callbacks capture by reference, which holds because exec blocks here and keeps the Finish
    // object alive until the loop ends.
    return run.exec([&](const Cli::Finish& finish) {
        Cli::scan(run, !options.quiet,
                  [&](bool whole) { finish(report(options, session, run.items(), whole)); });
    });
}
