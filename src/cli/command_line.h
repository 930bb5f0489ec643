#pragma once

// The terminal front end: `halcyra scan`, `halcyra clean`, and `halcyra --help` and
// `halcyra --version` for the program itself.

// Whether the arguments are for the terminal front end rather than the window: a command word
// first, or -h/--help/-V/--version anywhere before "--". Decided from the bytes alone, before
// anything of Qt exists, so that none of it needs a display.
bool isTerminalInvocation(int argc, char** argv);

// Runs what isTerminalInvocation() admitted; returns the exit status.
int runCommandLine(int argc, char** argv);
