#include "cli/scan_command.h"

int runCommandLine(int, char**) { return 0; }
