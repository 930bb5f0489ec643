/*
 * Decides from the raw arguments whether the terminal front end is wanted, then dispatches to a
 * command. A leading dash leads to the program's own help or version; a command word leads through
 * parseOptions(), which either yields options to run with or an exit status to return at once.
 */
#include "cli/command_line.h"

#include "cli/argument_text.h"
#include "cli/clean_command.h"
#include "cli/command_options.h"
#include "cli/interrupt_watch.h"
#include "cli/scan_command.h"
#include "cli/scan_output.h"

#include <cstdio>
#include <cstring>

namespace {

bool isHelp(const char* arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

bool isVersion(const char* arg) {
    return std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0;
}

void printProgramHelp() {
    std::printf("Halcyra finds disk space lost to regenerable files in your home folder.\n\n"
                "usage: halcyra                    open the window\n"
                "       halcyra scan [OPTION]...   list what could be reclaimed\n"
                "       halcyra clean [OPTION]...  clean it from a terminal\n"
                "       halcyra -h|--help | -V|--version\n\n"
                "%s\n%s\n"
                "Progress goes to standard error when it is a terminal. Ctrl+C stops a scan.\n",
                Cli::helpText(Cli::Command::scan).toUtf8().constData(),
                Cli::helpText(Cli::Command::clean).toUtf8().constData());
}

} // namespace

bool isTerminalInvocation(int argc, char** argv) {
    if (argc < 2)
        return false;
    // An empty first argument also lands here, and runCommandLine() then reports it as an unknown
    // command.
    if (argv[1][0] != '-')
        return true;
    // Stops at "--", so `-x -- --help` is left to the window while `-x --help` is taken here.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (isHelp(argv[i]) || isVersion(argv[i]))
            return true;
    }
    return false;
}

int runCommandLine(int argc, char** argv) {
    const char* command = argc >= 2 ? argv[1] : "";
    // Only a leading dash is answered here: `scan --help` goes on to the command's own help.
    if (command[0] == '-') {
        for (int i = 1; i < argc; ++i) {
            if (isHelp(argv[i])) {
                printProgramHelp();
                return 0;
            }
            if (isVersion(argv[i])) {
                std::printf("halcyra %s\n", HALCYRA_VERSION);
                return 0;
            }
        }
    }
    const bool scan = std::strcmp(command, "scan") == 0;
    if (!scan && std::strcmp(command, "clean") != 0) {
        std::fprintf(stderr,
                     "halcyra: unknown command: %s \u2014 usage: halcyra scan|clean "
                     "[OPTION]...; halcyra --help tells more\n",
                     terminalText(command).toUtf8().constData());
        return 2;
    }
    const Cli::Command which = scan ? Cli::Command::scan : Cli::Command::clean;
    // One of the two command words matched, so argc is at least 2 and the count passed on cannot
    // be negative.
    const auto parsed = Cli::parseOptions(which, Cli::argumentList(argc - 2, argv + 2));
    // An int means the help, the version or a usage error has already been printed.
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    // Before any work, so that a Ctrl+C that comes early still ends the command cleanly.
    InterruptWatch::install();
    const Cli::Options& options = std::get<Cli::Options>(parsed);
    return scan ? runScanCommand(options) : runCleanCommand(options);
}
