#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <optional>

// What `halcyra clean` was asked to take.
struct CleanRequest {
    QList<CleanupCategory> categories;
    QList<FilePath> paths;
};

struct CleanChoice {
    QSet<QByteArray> selection;
    // The first requested path that is no item of the scan; the selection is empty then.
    std::optional<FilePath> unknownPath;
};

// With neither categories nor paths, the scan's own selection (its safe items); otherwise every
// item of each category plus each item whose trimmed path is a requested path, trimmed too.
CleanChoice chooseItems(const QList<ScanItem>& items, const QSet<QByteArray>& scanSelection,
                        const CleanRequest& request);
