#pragma once

#include "clean/item_location.h"

struct statx;

// Does the item hold a mount point: is something mounted on it, or anywhere inside it? Removing
// or moving such an item would empty the mounted volume, which lies elsewhere. Asked before an
// action touches the tree; cheap enough to ask for every item.
// `item` is the item's own statx answer (links not followed), already read by the caller.
bool holdsMountPoint(const ItemLocation& location, const struct statx& item);
