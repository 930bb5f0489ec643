#pragma once

#include "core/scan_item.h"

namespace Core {

// The path made absolute by its bytes: relative to the working folder, with ".", ".." and
// repeated or trailing slashes resolved by name, the way the shell shows a path.
FilePath absoluteFolderPath(const FilePath& path);

} // namespace Core
