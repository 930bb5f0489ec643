/*
 * Holds one constant record per cleanup category and checks the whole table while compiling. A
 * record's position in the array equals its category's enum value, which lets categoryRecord index
 * straight into it instead of searching. The assertions at the end guard the number of records,
 * their order and the links between records and scan units, so an edit that breaks one of these
 * stops the build. Fields a record leaves out take the defaults of CategoryRecord; since the
 * default unit is a real one, ScanUnit::derivedData, each record names its unit explicitly.
 */
#pragma once

#include "core/category_record.h"
#include "core/enum_table.h"

#include <iterator>

// The categories' records, in enum order. The tables that depend on them (the scan units'
// names, the rules by unit, the symbols drawn) check themselves against these when they
// compile.
namespace CategoryTable {

// Relative to the home folder, so without a leading slash. The five Xcode records share it and
// therefore apply or drop out together on other systems; backups names a folder of its own.
inline constexpr const char* xcodeFolder = "Library/Developer";

// UTF-8 literals: QString::fromUtf8 keeps the dashes and ellipses intact.
inline constexpr CategoryRecord categoryTable[] = {
    {.category = CleanupCategory::derivedData,
     .raw = "derivedData",
     .title = "Xcode DerivedData",
     .blurb = "Build products Xcode rebuilds on demand",
     .symbol = "hammer.fill",
     .tint = {0.25, 0.95, 0.92},
     .unit = ScanUnit::derivedData,
     .requiredFolder = xcodeFolder},
    {.category = CleanupCategory::deviceSupport,
     .raw = "deviceSupport",
     .title = "Device Support Symbols",
     .blurb = "Debug symbols re-copied when a device connects",
     .symbol = "iphone.gen3",
     .tint = {0.35, 0.7, 1.0},
     .unit = ScanUnit::deviceSupport,
     .requiredFolder = xcodeFolder},
    {.category = CleanupCategory::simulators,
     .raw = "simulators",
     .title = "Unavailable Simulators",
     .blurb = "Simulators whose runtime is no longer installed",
     .symbol = "ipad.and.iphone.slash",
     .tint = {0.45, 0.55, 1.0},
     .unit = ScanUnit::simulators,
     .removal = ScanItem::Kind::unavailableSimulators,
     .requiredFolder = xcodeFolder},
    {.category = CleanupCategory::xcodeExtras,
     .raw = "xcodeExtras",
     .title = "Xcode Leftovers",
     .blurb = "Simulator caches, SwiftUI previews, docs cache",
     .symbol = "wrench.and.screwdriver.fill",
     .tint = {0.3, 0.85, 1.0},
     .unit = ScanUnit::xcodeExtras,
     .requiredFolder = xcodeFolder},
    {.category = CleanupCategory::archives,
     .raw = "archives",
     .title = "Xcode Archives",
     .blurb = "Old .xcarchive builds \u2014 keep the ones you ship",
     .symbol = "archivebox.fill",
     .tint = {0.75, 0.6, 1.0},
     .unit = ScanUnit::archives,
     .requiredFolder = xcodeFolder},
    {.category = CleanupCategory::devCaches,
     .raw = "devCaches",
     .title = "Package Manager Caches",
     .blurb = "npm, NuGet, Homebrew, Yarn, pnpm, pip, Gradle\u2026",
     .symbol = "shippingbox.fill",
     .tint = {0.62, 1.0, 0.3},
     .unit = ScanUnit::devCaches},
    {.category = CleanupCategory::appCaches,
     .raw = "appCaches",
     .title = "App Caches",
     .blurb = "~/Library/Caches \u2014 apps rebuild these",
     .blurbElsewhere = "~CACHE \u2014 apps rebuild these",
     .symbol = "square.stack.3d.up.fill",
     .tint = {0.3, 1.0, 0.7},
     .unit = ScanUnit::appCaches},
    {.category = CleanupCategory::nodeModules,
     .raw = "nodeModules",
     .title = "Idle node_modules",
     .blurb = "Projects untouched for 6+ months",
     .symbol = "cube.transparent.fill",
     .tint = {0.85, 1.0, 0.35},
     .unit = ScanUnit::projects},
    {.category = CleanupCategory::installers,
     .raw = "installers",
     .title = "Installers in Downloads",
     .blurb = ".dmg, .pkg and zipped apps you already installed",
     .blurbElsewhere = ".deb, .rpm, AppImages and disk images",
     .symbol = "arrow.down.app.fill",
     .tint = {0.62, 0.42, 1.0},
     .unit = ScanUnit::installers},
    {.category = CleanupCategory::logs,
     .raw = "logs",
     .title = "Oversized Logs",
     .blurb = "Log files over 50 MB",
     .symbol = "doc.text.fill",
     .tint = {1.0, 0.5, 0.85},
     .unit = ScanUnit::logs,
     .emptiedInPlace = true},
    {.category = CleanupCategory::oldProjects,
     .raw = "oldProjects",
     .title = "Dormant Projects",
     .blurb = "Not modified for over a year \u2014 review first",
     .symbol = "moon.zzz.fill",
     .tint = {1.0, 0.74, 0.28},
     .unit = ScanUnit::projects,
     .movedToDrive = true},
    {.category = CleanupCategory::backups,
     .raw = "backups",
     .title = "iPhone & iPad Backups",
     .blurb = "Local device backups \u2014 review first",
     .symbol = "externaldrive.fill.badge.timemachine",
     .tint = {1.0, 0.6, 0.45},
     .unit = ScanUnit::backups,
     .requiredFolder = "Library/Application Support/MobileSync"},
    {.category = CleanupCategory::buildCaches,
     .raw = "buildCaches",
     .title = "Build Caches",
     .blurb = "Compiler caches and build output of idle projects",
     .symbol = "cpu.fill",
     .tint = {1.0, 0.88, 0.32},
     .unit = ScanUnit::buildCaches},
    {.category = CleanupCategory::toolchains,
     .raw = "toolchains",
     .title = "Old Toolchains",
     .blurb = "Language versions you no longer use",
     .symbol = "clock.arrow.circlepath",
     .tint = {0.86, 0.45, 1.0},
     .unit = ScanUnit::toolchains},
    {.category = CleanupCategory::trash,
     .raw = "trash",
     .title = "Trash",
     .blurb = "Already in the Trash — deleting it there frees the space",
     .symbol = "trash.circle.fill",
     .tint = {0.72, 0.78, 0.9},
     .unit = ScanUnit::trash,
     .trashEntries = true},
    {.category = CleanupCategory::containers,
     .raw = "containers",
     .title = "Container Images",
     .blurb = "Unused images and build cache, pruned by their engine",
     .symbol = "ferry.fill",
     .tint = {0.4, 0.78, 1.0},
     .unit = ScanUnit::containers,
     .removal = ScanItem::Kind::containerEngine},
};

// Adding an enum case without its record fails here. Otherwise categoryRecord would index one past
// the end of the array for the last category.
static_assert(std::size(categoryTable) == cleanupCategoryCount, "one record per category");

// The count alone would not notice two swapped records. With devCaches (index 5) and appCaches
// (index 6) exchanged, categoryRecord(CleanupCategory::devCaches) would return the App Caches
// record, with its title and its scan unit.
static_assert(rowsFollowEnum(categoryTable, &CategoryRecord::category), "records follow the enum");

// Every unit fills a category, and every category names a unit there is.
constexpr bool everyUnitFillsACategory() {
    // Looks for at least one record per unit, not exactly one, because units may be shared:
    // ScanUnit::projects fills both nodeModules and oldProjects, so the 16 records cover 15 units.
    for (int unit = 0; unit < scanUnitCount; ++unit) {
        bool filled = false;
        // Once a record matches, the flag stays true for the rest of the pass. For
        // ScanUnit::projects it turns true at index 7, and the second match at index 10 changes
        // nothing.
        for (const CategoryRecord& record : categoryTable)
            filled = filled || static_cast<int>(record.unit) == unit;
        // A unit that no record names would be scanned for without a category to hold its finds,
        // so one such unit is enough to fail the check.
        if (!filled)
            return false;
    }
    // The other direction needs its own pass. The loop above only tries values from 0 to
    // scanUnitCount - 1, so a record whose unit lies outside that range would match nothing there
    // and go unnoticed as long as the other records fill every unit.
    for (const CategoryRecord& record : categoryTable) {
        // Compared as int, so both ends are tested: -1 and scanUnitCount itself are refused,
        // scanUnitCount - 1 is accepted.
        if (static_cast<int>(record.unit) < 0 || static_cast<int>(record.unit) >= scanUnitCount)
            return false;
    }
    return true;
}
// Evaluated in each source file that includes this header, so a new scan unit and the record that
// names it have to be added together.
static_assert(everyUnitFillsACategory(), "units and records name each other");

} // namespace CategoryTable
