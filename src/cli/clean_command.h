#pragma once

#include "cli/command_options.h"

// `halcyra clean` with its parsed options; returns the exit status.
int runCleanCommand(const Cli::Options& options);
