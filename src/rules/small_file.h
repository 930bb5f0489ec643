#pragma once

#include "core/scan_item.h"

#include <QByteArray>

namespace Rules {

// A small settings or version file as a rule reads it. A file that is not there is an answer of
// its own; one that is there but cannot be read leaves the rule unable to tell what it says.
struct SmallFile {
    enum class State { missing, read, unreadable };
    State state = State::missing;
    QByteArray text;
};

// Settings and version files are a few lines; anything larger is not one.
inline constexpr qint64 smallFileLimit = 64 * 1024;

// Reads the file, following links. Only a regular file up to smallFileLimit is read, so a pipe or
// a device in its place cannot stall the scan; anything else is unreadable.
SmallFile readSmallFile(const FilePath& path);

} // namespace Rules
