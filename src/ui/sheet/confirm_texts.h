#pragma once

#include "core/scan_item.h"

#include <QString>

// A path for the sheet: the home folder at its start shown as "~". Only a leading home counts,
// so a deeper folder that happens to repeat the home's path is left alone.
QString homeRelativeText(const FilePath& path, const FilePath& home);
