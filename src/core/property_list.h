#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Core {

// The text under `key` in a property list (XML or binary) whose top level is a dictionary;
// nothing for anything else, including malformed or truncated data and lists nested too deep
// for the parser to read safely.
std::optional<QString> propertyListString(const QByteArray& data, const char* key);

// The same, read from a file. Only a regular file is read, never through a link, and only up to
// a size no real description reaches, so a pipe or a device in its place cannot stall the scan.
std::optional<QString> propertyListFileString(const FilePath& file, const char* key);

} // namespace Core
