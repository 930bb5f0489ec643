#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writes a report or a settings file to `path`. A regular file, or a new name, is replaced through
// a temporary file beside it, so it is either whole or untouched; an existing file keeps its
// permission bits and, where allowed, its owner. A link to a regular file stays a link: its final
// target is replaced. A named pipe or a character device (/dev/null, /dev/fd/N, /dev/stdout) is
// written where it is, never replaced. Anything else is left alone. Nothing on success, else the
// reason as one line, such as "it is a folder" or the system's text for the error.
std::optional<QString> writeReportFile(const FilePath& path, const QByteArray& content);

// The same, answering only whether it worked; on failure errno holds the error number.
bool writeFileAtomically(const FilePath& path, const QByteArray& content);
