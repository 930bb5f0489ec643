#pragma once

#include "core/scan_item.h"

#include <QString>

#include <functional>

// Shows an item in the desktop's file manager: org.freedesktop.FileManager1.ShowItems over the
// session bus, which opens a window with the item selected; without such a service, the folder
// that contains the item is opened. When nothing opens either, the notice set below is given a
// line with that folder's path.
namespace FileReveal {

// The file URL of a path, made from its exact bytes (names need not be UTF-8).
QString fileUri(const FilePath& path);
// The folder that holds the item, as a file URL.
QString containingFolderUri(const FilePath& path);
void reveal(const FilePath& path);
// Where the line goes when no file manager answers, with the item's path to offer for copying;
// nothing to drop it.
void setUnansweredNotice(std::function<void(const QString& line, const QString& path)> notice);
// That line for the item at `path`.
QString unansweredText(const FilePath& path);

} // namespace FileReveal
