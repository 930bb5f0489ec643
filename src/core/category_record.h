#pragma once

#include "core/cleanup_category.h"
#include "core/scan_unit.h"

#include <span>

// Everything that sets one category apart. Lists, switches and special cases read these
// records, so a new category is a name in the enum and one record in category_records.cpp.
struct CategoryRecord {
    struct Rgb {
        double red = 0;
        double green = 0;
        double blue = 0;
    };

    CleanupCategory category = CleanupCategory::derivedData;
    // The case name, which is also the category's id in files and on the command line.
    const char* raw = "";
    const char* title = "";
    const char* blurb = "";
    // The blurb on systems other than macOS, when it differs there; "~CACHE" stands for the
    // cache folder actually searched.
    const char* blurbElsewhere = nullptr;
    const char* symbol = "";
    Rgb tint;
    // The scan unit whose rule fills the category.
    ScanUnit unit = ScanUnit::derivedData;
    // Its files may be emptied in place rather than removed.
    bool emptiedInPlace = false;
    // Its items may be moved to another drive.
    bool movedToDrive = false;
    // Its items are removed by the tool that made them, not as files.
    bool removedByItsTool = false;
    // Its items are entries of a Trash: never trashed again, only deleted for good together
    // with their info files.
    bool trashEntries = false;
    // Outside macOS the category applies only when this home-relative folder exists as a real
    // folder; null when it applies everywhere.
    const char* requiredFolder = nullptr;
};

// In the order the window lists categories when sizes tie.
std::span<const CategoryRecord> categoryRecords();
const CategoryRecord& categoryRecord(CleanupCategory category);
