#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"

#include <QList>

// Whether a category can find anything on this system. The Xcode categories and device backups
// live in folders only a Mac keeps; elsewhere they apply only when the home holds those folders
// as real folders (a home carried over from a Mac).
bool appliesHere(CleanupCategory category, const FilePath& home);

// The categories that apply to `home`, in declaration order.
QList<CleanupCategory> applicableCategories(const FilePath& home);
