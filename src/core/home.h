#pragma once

#include "core/scan_item.h"

#include <QByteArray>

#include <optional>

namespace Rules {

// The user's home folder ($HOME, else the password database), read once per process. A
// trailing "/" is dropped unless the home is "/".
const FilePath& home();
const FilePath& homePath();
// home() + "/" + relative
FilePath inHome(const QByteArray& relative);
// The path relative to the home folder, when it lies strictly inside it.
std::optional<QByteArray> relativeToHome(const FilePath& path);

} // namespace Rules
