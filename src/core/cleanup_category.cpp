/*
 * Gives the rest of the program its view of a category: id, title, description and symbol as
 * QStrings, read from the category's record. rawValue and categoryFromRawValue are each other's
 * inverse for the ids in the table. Only blurb needs more than the record, since its text can
 * depend on the user's settings and on the folders of the scan context.
 */
#include "core/cleanup_category.h"

#include "core/category_record.h"
#include "core/scan_context.h"

const std::array<CleanupCategory, cleanupCategoryCount>& allCategories() {
    // Built once on first use from the record table, so this list follows the order of the records
    // and needs no upkeep of its own.
    static const std::array<CleanupCategory, cleanupCategoryCount> all = [] {
        std::array<CleanupCategory, cleanupCategoryCount> a{};
        for (int i = 0; i < cleanupCategoryCount; ++i)
            a[i] = categoryRecords()[i].category;
        return a;
    }();
    return all;
}

QString rawValue(CleanupCategory category) {
    return QString::fromLatin1(categoryRecord(category).raw);
}

// The match is exact, including case: "appCaches" is found, "appcaches" gives nullopt.
std::optional<CleanupCategory> categoryFromRawValue(const QString& raw) {
    for (const CategoryRecord& record : categoryRecords()) {
        if (raw == QLatin1String(record.raw))
            return record.category;
    }
    return std::nullopt;
}

QString title(CleanupCategory category) {
    return QString::fromUtf8(categoryRecord(category).title);
}

QString blurb(CleanupCategory category, [[maybe_unused]] const Core::ScanContext& context) {
    const CategoryRecord& record = categoryRecord(category);
    // Thresholds the user moved are named as they are now.
    const Core::UserSettings& settings = context.settings();
    // A default-constructed settings object supplies the thresholds the fixed texts were written
    // for. Only a changed value gets a built sentence, which is returned before the per-system
    // text is considered.
    const Core::UserSettings defaults;
    if (category == CleanupCategory::nodeModules && settings.idleMonths != defaults.idleMonths)
        return QStringLiteral("Projects untouched for %1+ months").arg(settings.idleMonths);
    if (category == CleanupCategory::oldProjects &&
        settings.dormantMonths != defaults.dormantMonths)
        return QStringLiteral("Not modified for over %1 months \u2014 review first")
            .arg(settings.dormantMonths);
    if (category == CleanupCategory::logs && settings.largeLogMiB != defaults.largeLogMiB)
        return QStringLiteral("Log files over %1 MB").arg(settings.largeLogMiB);
#ifndef Q_OS_MACOS
    // Name what this system calls these things, and the cache folder actually searched.
    if (record.blurbElsewhere) {
        QString text = QString::fromUtf8(record.blurbElsewhere);
        if (text.contains(QLatin1String("~CACHE"))) {
            const FilePath& cache = context.folders().cache;
            // A cache folder inside the home is shown in short form, for example "~/.cache"; one
            // outside it is shown with its full path.
            const std::optional<QByteArray> relative = context.relativeToHome(cache);
            const QString shown = relative ? QStringLiteral("~/") + QString::fromUtf8(*relative)
                                           : QString::fromUtf8(cache);
            text.replace(QLatin1String("~CACHE"), shown);
        }
        return text;
    }
#endif
    // Reached on macOS, and elsewhere for categories without a text of their own for other
    // systems.
    return QString::fromUtf8(record.blurb);
}

QString symbolName(CleanupCategory category) {
    return QString::fromUtf8(categoryRecord(category).symbol);
}

QString thisComputer() {
#ifdef Q_OS_MACOS
    return QStringLiteral("this Mac");
#else
    return QStringLiteral("this computer");
#endif
}
