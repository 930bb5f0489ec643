#pragma once

#include "core/risk.h"
#include "core/scan_item.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the rules read folders with: listings that stop with the scan and note a folder they may
// not read, and the children of a folder as items.
namespace Rules {

struct Classification {
    Risk risk = Risk::safe;
    QString note;
};
using Classifier = std::function<std::optional<Classification>(const FilePath& child)>;

// The direct children of `folder` as items, in listing order.
QList<ScanItem> topLevelItems(const FilePath& folder, CleanupCategory category, qint64 minimumBytes,
                              const Classifier& classify);

// The path's own modification time (links not followed), whole seconds.
std::optional<Timestamp> modificationDate(const FilePath& path);

struct ListedEntry {
    FilePath path;
    QByteArray name;
    bool isDirectory = false;
    bool isSymbolicLink = false;
};
// A folder's direct children, hidden ones included; a folder that cannot be listed is empty.
QList<ListedEntry> listFolder(const FilePath& folder);

// Does a fixed location exist as a real folder (a link to a folder does not count)?
bool folderExists(const FilePath& path);

} // namespace Rules
