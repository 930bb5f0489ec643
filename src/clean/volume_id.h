#pragma once

#include "core/scan_item.h"

#include <QString>

#include <optional>

// The identifier of the volume holding the path: the file system's UUID when a block device
// under /dev/disk/by-uuid carries the path's device, else "dev:MAJOR:MINOR". A path that does not
// exist yet is judged by its nearest existing ancestor (followed through links, since that is
// where something created below it would land); nothing when even that cannot be read.
std::optional<QString> volumeIdentifierOf(const FilePath& path);
