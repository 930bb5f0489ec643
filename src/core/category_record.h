#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"
#include "core/scan_unit.h"

#include <span>

// Everything that sets one category apart. Lists of categories are read from these records, and
// the tables keyed by them are checked against them when they compile, so a new category is its
// case in the enum (core/cleanup_category.h) and its record in core/category_table.h, which
// names the scan unit whose rule fills it (a unit of its own: its case and name in
// core/scan_unit.*, its rule's row in rules/rules_dispatch.cpp).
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
    // Its icon, by symbol name: theme/symbols.cpp draws every one that a record names.
    const char* symbol = "";
    // The colour it is drawn in everywhere: its card, check boxes, rows and radar blip.
    Rgb tint;
    // The scan unit whose rule fills the category.
    ScanUnit unit = ScanUnit::derivedData;
    // Its files may be emptied in place rather than removed.
    bool emptiedInPlace = false;
    // Its items may be moved to another drive.
    bool movedToDrive = false;
    // How its items are removed: as files (path), or by the outside tool the kind names, which
    // the rule gives every item it finds.
    ScanItem::Kind removal = ScanItem::Kind::path;
    // Its items are entries of a Trash: never trashed again, only deleted for good together
    // with their info files.
    bool trashEntries = false;
    // Outside macOS the category applies only when this home-relative folder exists as a real
    // folder; null when it applies everywhere.
    const char* requiredFolder = nullptr;

    // Removed by an outside tool, not as files.
    constexpr bool removedByItsTool() const { return removal != ScanItem::Kind::path; }
};

// In the order the window lists categories when sizes tie.
std::span<const CategoryRecord> categoryRecords();
const CategoryRecord& categoryRecord(CleanupCategory category);
