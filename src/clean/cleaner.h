#pragma once

#include "clean/clean_action.h"
#include "core/scan_context.h"
#include "core/scan_item.h"

#include <QString>

#include <optional>

// One action on one item, and moving an item back. Synchronous and stateless: the model runs
// each call on its background pool, one at a time.
namespace Cleaner {

// The guard, the Trash and the simulator control tool are the context's.
CleanOutcome apply(const CleanAction& action, const ScanItem& item,
                   const Core::ScanContext& context);

// Moves the entry that a trash or a move put at `current` back to `original`, provided it is
// still the entry `placed` describes. Nothing on success, else why not; on failure the entry
// stays where it is.
std::optional<Failure> moveBack(const FilePath& current, const FilePath& original,
                                const PlacedEntry& placed, const Core::ScanContext& context);

FilePath uniqueDestination(const FilePath& item, const FilePath& folder);

// The file system's UUID where it can be read, else the device number as text.
std::optional<QString> volumeIdentifier(const FilePath& path);

} // namespace Cleaner
