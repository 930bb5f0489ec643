#pragma once

// `halcyra scan`: the arguments after the command word.
int runScanCommand(int argc, char** argv);
