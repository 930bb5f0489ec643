#include "cli/scan_command.h"

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/scan_output.h"
#include "model/app_model.h"
#include "model/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct Options {
    FilePath home;
    std::optional<QByteArray> csv;
    bool json = false;
};

} // namespace

int runScanCommand(int argc, char** argv) {
    Options options;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            printScanHelp();
            return 0;
        }
        if (std::strcmp(arg, "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(arg, "--home") == 0 || std::strcmp(arg, "--csv") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Cli::usageError(QByteArray(arg) + " needs a value", Cli::scanUsage);
            (std::strcmp(arg, "--home") == 0 ? options.home : options.csv.emplace()) = argv[++i];
        } else {
            return Cli::usageError(QByteArray("unknown option: ") + arg, Cli::scanUsage);
        }
    }
    if (options.json && options.csv && *options.csv == "-")
        return Cli::usageError("--json and --csv - both want standard output", Cli::scanUsage);

    const std::optional<Core::ScanContext> context = options.home.isEmpty()
                                                         ? Core::ScanContext::forThisProcess()
                                                         : Cli::homeFolderContext(options.home);
    if (!context)
        return 1;

    Cli::Session session(*context);
    AppModel& model = session.model();
    // Stopped by Ctrl+C, the scan still reports what it found, marked incomplete.
    const bool whole = Cli::scanToEnd(model);
    std::optional<Incomplete> incomplete;
    if (!whole)
        incomplete = Incomplete{model.notScanned()};
    const QList<ScanItem> items = session.items();

    bool ok = true;
    if (options.csv) {
        const QByteArray csv = reportText(items, model.selection(), incomplete,
                                          model.unreadablePaths())
                                   .toUtf8();
        if (*options.csv == "-") {
            ok = std::fwrite(csv.constData(), 1, csv.size(), stdout) ==
                 static_cast<size_t>(csv.size());
        } else if (!writeFileAtomically(*options.csv, csv)) {
            std::fprintf(stderr, "halcyra: could not write %s: %s\n", options.csv->constData(),
                         std::strerror(errno));
            ok = false;
        }
    }
    const bool stdoutTaken = options.csv && *options.csv == "-";
    if (options.json) {
        printUnreadableJsonLines(model.unreadablePaths(), stdout);
        printJsonLines(items, model.selection(), stdout,
                       incomplete ? std::optional(incomplete->notScanned) : std::nullopt);
    } else if (!stdoutTaken)
        printTable(items, stdout);
    std::fflush(stdout);
    if (incomplete) {
        std::fprintf(stderr, "%s\n", incompleteText(*incomplete).toUtf8().constData());
        return 130;
    }
    return ok ? 0 : 1;
}
