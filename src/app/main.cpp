#include "cli/scan_command.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // A word as first argument is a command for the terminal front end; options starting with
    // "-" (other than these two) belong to the window and Qt.
    if (argc >= 2 && (argv[1][0] != '-' || std::strcmp(argv[1], "--help") == 0 ||
                      std::strcmp(argv[1], "--version") == 0))
        return runCommandLine(argc, argv);
    std::fprintf(stderr, "The Halcyra window is not built yet. For the headless scan run:\n"
                         "  halcyra scan [--home DIR] [--csv FILE|-] [--json]\n");
    return 0;
}
