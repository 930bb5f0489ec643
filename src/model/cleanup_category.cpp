/*
 * Supplies the fixed names, descriptions and symbols of the cleanup categories from one table, and
 * the list of categories itself. Lookups by category index straight into the table, while a lookup
 * by raw name searches it. Some descriptions are replaced outside macOS, where the table's wording
 * would not fit the files or folder concerned.
 */
#include "cleanup_category.h"

#include "rules/platform_folders.h"
#include "rules/rules.h"

namespace {

// One row of the table below. The pointers refer to string literals, so rows can be constexpr and
// nothing has to be freed.
struct CategoryTexts {
    CleanupCategory category;
    const char* raw;
    const char* title;
    const char* blurb;
    const char* symbol;
};

// UTF-8 literals: QString::fromUtf8 keeps the dashes and ellipses intact.
constexpr CategoryTexts texts[cleanupCategoryCount] = {
    {CleanupCategory::derivedData, "derivedData", "Xcode DerivedData",
     "Build products Xcode rebuilds on demand", "hammer.fill"},
    {CleanupCategory::deviceSupport, "deviceSupport", "Device Support Symbols",
     "Debug symbols re-copied when a device connects", "iphone.gen3"},
    {CleanupCategory::simulators, "simulators", "Unavailable Simulators",
     "Simulators whose runtime is no longer installed", "ipad.and.iphone.slash"},
    {CleanupCategory::xcodeExtras, "xcodeExtras", "Xcode Leftovers",
     "Simulator caches, SwiftUI previews, docs cache", "wrench.and.screwdriver.fill"},
    {CleanupCategory::archives, "archives", "Xcode Archives",
     "Old .xcarchive builds \u2014 keep the ones you ship", "archivebox.fill"},
    {CleanupCategory::devCaches, "devCaches", "Package Manager Caches",
     "npm, NuGet, Homebrew, Yarn, pnpm, pip, Gradle\u2026", "shippingbox.fill"},
    {CleanupCategory::appCaches, "appCaches", "App Caches",
     "~/Library/Caches \u2014 apps rebuild these", "square.stack.3d.up.fill"},
    {CleanupCategory::nodeModules, "nodeModules", "Idle node_modules",
     "Projects untouched for 6+ months", "cube.transparent.fill"},
    {CleanupCategory::installers, "installers", "Installers in Downloads",
     ".dmg, .pkg and zipped apps you already installed", "arrow.down.app.fill"},
    {CleanupCategory::logs, "logs", "Oversized Logs", "Log files over 50 MB", "doc.text.fill"},
    {CleanupCategory::oldProjects, "oldProjects", "Dormant Projects",
     "Not modified for over a year \u2014 review first", "moon.zzz.fill"},
    {CleanupCategory::backups, "backups", "iPhone & iPad Backups",
     "Local device backups \u2014 review first", "externaldrive.fill.badge.timemachine"},
};

const CategoryTexts& entry(CleanupCategory c) {
    // The enum value is the row number, so the rows must stand in the enum's order. A row out of
    // place would give a category another one's texts, with no error to show for it.
    return texts[static_cast<int>(c)];
}

} // namespace

// Returns a reference to an array built on the first call and kept until the program ends, so
// callers may hold on to it. Its order is that of the table's rows.
const std::array<CleanupCategory, cleanupCategoryCount>& allCategories() {
    static const std::array<CleanupCategory, cleanupCategoryCount> all = [] {
        std::array<CleanupCategory, cleanupCategoryCount> a{};
        for (int i = 0; i < cleanupCategoryCount; ++i)
            a[i] = texts[i].category;
        return a;
    }();
    return all;
}

QString rawValue(CleanupCategory category) {
    // Raw names are plain ASCII, so Latin-1 is enough here, unlike the titles and blurbs, which
    // are read as UTF-8.
    return QString::fromLatin1(entry(category).raw);
}

// The inverse of rawValue(). The match is exact and respects case, so "logs" is found but "Logs"
// gives null, as does a name that is not in the table.
std::optional<CleanupCategory> categoryFromRawValue(const QString& raw) {
    for (const auto& t : texts) {
        if (raw == QLatin1String(t.raw))
            return t.category;
    }
    return std::nullopt;
}

QString title(CleanupCategory category) {
    return QString::fromUtf8(entry(category).title);
}
QString blurb(CleanupCategory category) {
#ifndef Q_OS_MACOS
    // Name what this system calls these things, and the cache folder actually searched.
    if (category == CleanupCategory::installers)
        return QStringLiteral(".deb, .rpm, AppImages and disk images");
    // The cache folder is looked up at run time because it can differ between systems. One inside
    // the home folder is shortened, so a relative path of ".cache" is shown as "~/.cache"; one
    // elsewhere is shown in full.
    if (category == CleanupCategory::appCaches) {
        const FilePath& cache = Rules::platformFolders().cache;
        const std::optional<QByteArray> relative = Rules::relativeToHome(cache);
        const QString shown = relative ? QStringLiteral("~/") + QString::fromUtf8(*relative)
                                       : QString::fromUtf8(cache);
        return shown + QString::fromUtf8(" \u2014 apps rebuild these");
    }
#endif
    // On macOS this serves all categories; on other systems it serves those not handled above.
    return QString::fromUtf8(entry(category).blurb);
}

QString symbolName(CleanupCategory category) {
    return QString::fromUtf8(entry(category).symbol);
}

// Chosen at compile time and without a capital, so that it can stand inside a sentence.
QString thisComputer() {
#ifdef Q_OS_MACOS
    return QStringLiteral("this Mac");
#else
    return QStringLiteral("this computer");
#endif
}
