#pragma once

#include "clean/item_location.h"

// Does the item hold a mount point: is something mounted on it, or anywhere inside it? Removing
// or moving such an item would empty the mounted volume, which lies elsewhere. Asked before an
// action touches the tree; cheap enough to ask for every item.
bool holdsMountPoint(const ItemLocation& location);
