#pragma once

#include "core/scan_item.h"

#include <QByteArrayView>

// Whether a file's name says it is a log: it ends in ".log" or is "log", or ".log" is followed by
// a rotation suffix (".log.1", ".log.old", ".log-20261201") and perhaps a compression suffix
// (".log.2.gz"). Letter case does not matter. Folders that mix logs with databases, undo
// histories and registries offer only such files, and only such files are emptied in place.
bool isLogName(QByteArrayView name);

// An item a clean may empty in place: a file of a category that allows it, named as a log.
bool isEmptiableLog(const ScanItem& item);
