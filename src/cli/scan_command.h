#pragma once

#include "cli/command_options.h"

// `halcyra scan` with its parsed options; returns the exit status.
int runScanCommand(const Cli::Options& options);
