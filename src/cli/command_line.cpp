#include "cli/command_line.h"

#include "cli/clean_command.h"
#include "cli/cli_support.h"
#include "cli/interrupt_watch.h"
#include "cli/scan_command.h"
#include "core/cleanup_category.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

const char* const intro =
    "Halcyra finds disk space lost to regenerable files in your home folder.\n\n";

} // namespace

void printScanHelp() {
    std::printf(
        "%s\n"
        "  Scans the home folder and lists what could be reclaimed. Nothing is changed: the scan\n"
        "  only reads.\n"
        "  --home DIR      scan DIR as the home folder instead of your own\n"
        "  --csv FILE      also write the CSV report to FILE (\"-\" for standard output)\n"
        "  --json          print one JSON object per item instead of the table\n",
        Cli::scanUsage);
}

void printCleanHelp() {
    QStringList raw[2];
    for (CleanupCategory category : allCategories())
        raw[raw[0].size() < cleanupCategoryCount / 2 ? 0 : 1].append(rawValue(category));
    std::printf(
        "%s\n"
        "  Scans like \"halcyra scan\", prints the plan and cleans it the way the window's Clean\n"
        "  button does. Without --category and --path it takes the window's default selection:\n"
        "  the safe items. --category and --path add up.\n"
        "  --home DIR      scan DIR as the home folder instead of your own\n"
        "  --category RAW  every item of a category, one of:\n"
        "                  %s,\n"
        "                  %s\n"
        "  --path PATH     the item listed with exactly this path\n"
        "  --delete        delete permanently instead of moving to the Trash\n"
        "  --empty-logs    empty log files in place instead of removing them\n"
        "  --empty-trash-after\n"
        "                  then delete for good, from the Trash, what this clean put there\n"
        "  Items of the trash category are only ever deleted permanently: add --delete.\n"
        "  --dry-run       print the plan and change nothing\n"
        "  --yes           clean without asking; needed when standard input is not a terminal\n"
        "  Exit status: 0 every item cleaned (or nothing to clean), 1 some item failed or the\n"
        "  answer was no, 2 a usage error, 130 interrupted. Ctrl+C while cleaning stops after\n"
        "  the current item.\n",
        Cli::cleanUsage, raw[0].join(QStringLiteral(", ")).toUtf8().constData(),
        raw[1].join(QStringLiteral(", ")).toUtf8().constData());
}

int runCommandLine(int argc, char** argv) {
    const char* command = argc >= 2 ? argv[1] : "";
    if (std::strcmp(command, "--help") == 0) {
        std::printf("%s", intro);
        printScanHelp();
        std::printf("\n");
        printCleanHelp();
        std::printf("\nhalcyra --help shows this help, halcyra --version the version. Progress\n"
                    "goes to standard error when it is a terminal. Ctrl+C stops a scan.\n");
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::printf("halcyra %s\n", HALCYRA_VERSION);
        return 0;
    }
    const bool scan = std::strcmp(command, "scan") == 0;
    if (!scan && std::strcmp(command, "clean") != 0)
        return Cli::usageError(QByteArray("unknown command: ") + command);
    // Before any work, so that a Ctrl+C that comes early still ends the command cleanly.
    InterruptWatch::install();
    return scan ? runScanCommand(argc - 2, argv + 2) : runCleanCommand(argc - 2, argv + 2);
}
