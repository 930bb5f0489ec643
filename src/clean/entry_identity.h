#pragma once

#include "clean/clean_action.h"

#include <optional>

struct statx;

// From a statx answer that asked for at least STATX_INO | STATX_BTIME.
EntryIdentity identityOf(const struct statx& status);

// The identity of the entry `name` of the open folder `folderFd` (AT_FDCWD and a path work too),
// links not followed; an empty name means the descriptor itself. Nothing when it cannot be read.
std::optional<EntryIdentity> identityAt(int folderFd, const QByteArray& name);
