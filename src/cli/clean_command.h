#pragma once

// `halcyra clean`: the arguments after the command word.
int runCleanCommand(int argc, char** argv);
