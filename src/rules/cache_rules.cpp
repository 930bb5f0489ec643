/*
 * Offers cache folders at known locations as scan items. Developer caches come row by row from a
 * fixed table. Application caches come from the direct children of shared cache folders, passed
 * through a classifier that leaves out what other rules claim, and from a fixed inner folder
 * looked for under each application's own folder.
 */
#include "rules/rules.h"

#include "core/scan_context.h"
#include "rules/fixed_locations.h"
#include "rules/rule_support.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"

#include <QSet>

namespace Rules {

namespace {

constexpr qint64 appCacheMinimum = 10 * MiB;
const QString appCacheNote = QStringLiteral("Rebuilt by the app — quit it first for best results");

void appendPlace(QList<FilePath>& into, const Core::ScanContext& context,
                 const Locations::PlatformPath& row) {
    // A row whose base gives no path in this context adds nothing.
    if (const std::optional<FilePath> path = context.inBase(row.base, row.folder))
        into.append(*path);
}

// What other rules offer, and what is no application's cache, is not offered as one.
QList<FilePath> notAppCaches(const Core::ScanContext& context) {
    QList<FilePath> paths;
    for (const Locations::FixedFolder& row : Locations::devCaches)
        appendPlace(paths, context, {row.base, row.folder});
    for (const Locations::FixedFolder& row : Locations::buildCaches)
        appendPlace(paths, context, {row.base, row.folder});
    for (const Locations::PlatformPath& row : Locations::neverAppCaches)
        appendPlace(paths, context, row);
    return paths;
}

// Is `entry` one of the paths, or does it hold one?
bool holdsAny(const FilePath& entry, const QList<FilePath>& paths) {
    for (const FilePath& path : paths) {
        // The added slash keeps the match to whole path components: "/c/foo" holds "/c/foo/x" but
        // not "/c/foobar". An entry that merely contains a claimed path counts too, since offering
        // it whole would take the claimed folder along.
        if (path == entry || path.startsWith(entry + '/'))
            return true;
    }
    return false;
}

QList<ScanItem> perAppCacheItems(const Core::ScanContext& context,
                                 const Locations::PerAppCache& row) {
    QList<ScanItem> found;
    const std::optional<FilePath> folder = context.inBase(row.folder.base, row.folder.folder);
    if (!folder || !folderExists(*folder))
        return found;
    for (const ListedEntry& app : listFolder(*folder)) {
        // Stopping here still returns the items measured so far.
        if (isCancelled())
            break;
        // Only the inner folder is offered, never the application's folder around it, which may
        // hold more than a cache.
        const FilePath cache = app.path + '/' + row.inner;
        if (!app.isDirectory || !folderExists(cache))
            continue;
        const DiskSizer::Measurement size = DiskSizer::measure(cache);
        if (size.bytes < appCacheMinimum)
            continue;
        ScanItem item;
        item.url = cache;
        item.displayName = QString::fromUtf8(app.name) + QStringLiteral(" cache");
        item.size = size.bytes;
        item.links = size.links;
        // When the measurement gives no newest time (zero), the cache folder's own date stands in.
        item.modified = size.newest ? size.newest : modificationDate(cache);
        item.category = CleanupCategory::appCaches;
        item.risk = Risk::safe;
        item.note = appCacheNote;
        found.append(std::move(item));
    }
    return found;
}

} // namespace

QList<ScanItem> devCacheItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    for (const Locations::FixedFolder& row : Locations::devCaches) {
        if (std::optional<ScanItem> item =
                fixedFolderItem(context, row, CleanupCategory::devCaches, MiB))
            found.append(std::move(*item));
    }
    return found;
}

QList<ScanItem> appCacheItems(const Core::ScanContext& context) {
    const QList<FilePath> excluded = notAppCaches(context);
    QList<FilePath> slow;
    for (const Locations::PlatformPath& row : Locations::slowAppCaches)
        appendPlace(slow, context, row);

    // The order of the tests decides: exclusion comes first, so a claimed path is never
    // classified, and a "com.apple." name gets the system note even if it is also in the slow
    // list. What passes all three tests is safe.
    const Classifier classify = [&](const FilePath& child) -> std::optional<Classification> {
        if (holdsAny(child, excluded))
            return std::nullopt;
        if (lastComponent(child).startsWith("com.apple."))
            return Classification{Risk::review,
                                  QStringLiteral("System app cache — quit the app first")};
        if (slow.contains(child))
            return Classification{Risk::review,
                                  QStringLiteral("Rebuilt by the app — slow to rebuild")};
        return Classification{Risk::safe, appCacheNote};
    };

    QList<ScanItem> found;
    // Two rows can lead to the same folder, whose children would then be offered and counted
    // twice. The comparison is by path as spelled.
    QSet<FilePath> listed;
    for (const Locations::PlatformPath& row : Locations::appCacheFolders) {
        const std::optional<FilePath> folder = context.inBase(row.base, row.folder);
        if (!folder || !folderExists(*folder) || listed.contains(*folder))
            continue;
        listed.insert(*folder);
        found += topLevelItems(*folder, CleanupCategory::appCaches, appCacheMinimum, classify);
    }
    for (const Locations::PerAppCache& row : Locations::perAppCaches)
        found += perAppCacheItems(context, row);
    return found;
}

} // namespace Rules
