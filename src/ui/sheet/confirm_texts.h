#pragma once

#include "core/scan_item.h"

#include <QString>

// The line that tells, before a clean to the Trash, which items no Trash on their drive can take;
// empty when there are none.
QString withoutTrashText(const QList<ScanItem>& items, const FilePath& home);

// A path for the sheet: the home folder at its start shown as "~". Only a leading home counts,
// so a deeper folder that happens to repeat the home's path is left alone.
QString homeRelativeText(const FilePath& path, const FilePath& home);
