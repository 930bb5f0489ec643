#pragma once

// `halcyra scan`, `halcyra --help`, `halcyra --version`: the headless front end.
int runCommandLine(int argc, char** argv);
