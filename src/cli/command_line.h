#pragma once

// The terminal front end: `halcyra scan`, `halcyra clean`, `halcyra --help`, `halcyra --version`.
int runCommandLine(int argc, char** argv);

void printScanHelp();
void printCleanHelp();
