#pragma once

#include "core/folder_listing.h"
#include "core/scan_item.h"
#include "rules/fixed_locations.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Small pieces the rule families share.
namespace Rules {

inline constexpr qint64 MiB = 1024 * 1024;

// The part of an entry name after its last ".", empty when there is none. A leading dot marks a
// hidden name, not an extension.
QByteArray pathExtension(const QByteArray& name);

// The children of `listing`, made of `folder` with listFolder's paths.
QList<ListedEntry> listedEntries(const FolderListing& listing, const FilePath& folder);

// The path with every link and "." or ".." resolved; nothing when it cannot be.
std::optional<FilePath> realPath(const FilePath& path);

// One fixed folder of the home or platform folder as an item: nothing when it is missing, a link,
// or smaller than `minimumBytes`; `modified` is the newest date inside, or absent.
std::optional<ScanItem> fixedFolderItem(const Core::ScanContext& context,
                                        const Locations::FixedFolder& row, CleanupCategory category,
                                        qint64 minimumBytes);

// The paths of the fixed folders other rules offer whole: the tool caches, the build caches and
// Xcode's extras.
QList<FilePath> fixedFolderPaths(const Core::ScanContext& context);

} // namespace Rules
