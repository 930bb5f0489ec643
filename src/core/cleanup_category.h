#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Core {
class ScanContext;
}

// The kinds of reclaimable things, in the order the window lists them when sizes tie. What
// each one is and allows is declared in its record (core/category_table.h).
enum class CleanupCategory {
    derivedData,
    deviceSupport,
    simulators,
    xcodeExtras,
    archives,
    devCaches,
    appCaches,
    nodeModules,
    installers,
    logs,
    oldProjects,
    backups,
    buildCaches,
    toolchains,
    trash,
    containers,
};

// The last case counts them all: a case added after it moves this line along.
inline constexpr int cleanupCategoryCount = int(CleanupCategory::containers) + 1;

const std::array<CleanupCategory, cleanupCategoryCount>& allCategories();

// The raw value is the case name; it is also the category's id.
QString rawValue(CleanupCategory category);
std::optional<CleanupCategory> categoryFromRawValue(const QString& raw);

QString title(CleanupCategory category);
QString blurb(CleanupCategory category, const Core::ScanContext& context);
QString symbolName(CleanupCategory category);

// How texts name the machine: "this Mac", or "this computer" elsewhere.
QString thisComputer();

inline size_t qHash(CleanupCategory c, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(c), seed);
}
