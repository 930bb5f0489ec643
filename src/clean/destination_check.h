#pragma once

#include "clean/item_location.h"

// Does the open folder `folderFd` lie inside the item, or is it the item itself? Judged by real
// paths and by the identity of every folder above the destination, so neither a link nor a bind
// mount showing the item under another path hides it. Moving there would copy the copy again
// and again.
bool liesInsideItem(int folderFd, const ItemLocation& location);
