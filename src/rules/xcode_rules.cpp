/*
 * Turns Xcode's folders under the home folder into scan items, each with a category, a risk and a
 * note. Derived data and device support hand their folders to topLevelItems with a callback that
 * classifies a child, and the extras pass table rows to fixedFolderItem. Archives sit one level
 * deeper, so their function lists, measures and builds the items itself. The functions share no
 * mutable state and can run in any order.
 */
#include "rules/rules.h"

#include "rules/fixed_locations.h"
#include "rules/rule_support.h"
#include "scan/disk_sizer.h"

#include <limits>

namespace Rules {

namespace {

// The entry written last, hidden files included; ties go to the one listed first.
std::optional<FilePath> mostRecentEntry(const FilePath& folder) {
    std::optional<FilePath> newest;
    Timestamp newestTime = std::numeric_limits<Timestamp>::min();
    for (const ListedEntry& entry : listFolder(folder)) {
        const Timestamp time =
            modificationDate(entry.path).value_or(std::numeric_limits<Timestamp>::min());
        // An entry whose date cannot be read counts as the oldest possible. Testing for an empty
        // result still lets such an entry win when it comes first, because min() is not greater
        // than min(); only an empty listing returns nothing.
        if (!newest || time > newestTime) {
            newest = entry.path;
            newestTime = time;
        }
    }
    return newest;
}

} // namespace

QList<ScanItem> derivedDataItems(const Core::ScanContext& context) {
    return topLevelItems(context.inHome("Library/Developer/Xcode/DerivedData"),
                         CleanupCategory::derivedData, MiB, [](const FilePath&) {
                             return Classification{
                                 Risk::safe, QStringLiteral("Rebuilt automatically on next build")};
                         });
}

QList<ScanItem> deviceSupportItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    for (const char* platform : Locations::deviceSupportPlatforms) {
        const FilePath folder =
            context.inHome(QByteArray("Library/Developer/Xcode/") + platform + " DeviceSupport");
        // Picked from the entire listing before any child is classified, so at most one path is
        // marked for review. An empty listing leaves it unset, and the callback then rates
        // whatever it is given as safe.
        const std::optional<FilePath> newest = mostRecentEntry(folder);
        const QString newestNote =
            QStringLiteral("Most recent ") + QString::fromUtf8(platform) +
            QStringLiteral(" version — keep if you still debug on this device");
        found +=
            topLevelItems(folder, CleanupCategory::deviceSupport, MiB, [&](const FilePath& child) {
                if (newest && child == *newest)
                    return Classification{Risk::review, newestNote};
                return Classification{
                    Risk::safe,
                    QStringLiteral("Re-copied from the device the next time it connects")};
            });
    }
    return found;
}

QList<ScanItem> xcodeExtraItems(const Core::ScanContext& context) {
    QList<ScanItem> found;
    for (const Locations::FixedFolder& row : Locations::xcodeExtras) {
        // A row that yields no item is left out.
        if (std::optional<ScanItem> item =
                fixedFolderItem(context, row, CleanupCategory::xcodeExtras, MiB))
            found.append(std::move(*item));
    }
    return found;
}

QList<ScanItem> archiveItems(const Core::ScanContext& context) {
    static const QByteArray extension = "xcarchive";
    QList<ScanItem> found;
    for (const ListedEntry& dateFolder :
         listFolder(context.inHome("Library/Developer/Xcode/Archives"))) {
        // Listing a link would follow it out of the Archives folder.
        if (!dateFolder.isDirectory || dateFolder.isSymbolicLink)
            continue;
        for (const ListedEntry& archive : listFolder(dateFolder.path)) {
            if (pathExtension(archive.name) != extension)
                continue;
            const DiskSizer::Measurement size = DiskSizer::measure(archive.path);
            // After a cancelled walk the size is a partial sum, so an archive can be dropped here
            // although it is larger.
            if (size.bytes < MiB)
                continue;
            // The extra 1 removes the dot: "App.xcarchive" has 13 bytes, and 13 - 9 - 1 leaves 3,
            // giving "App".
            const QByteArray stem = archive.name.left(archive.name.size() - extension.size() - 1);
            ScanItem item;
            item.url = archive.path;
            item.displayName = QString::fromUtf8(stem) + QStringLiteral(" · ") +
                               QString::fromUtf8(dateFolder.name);
            item.size = size.bytes;
            item.links = size.links;
            item.modified = modificationDate(archive.path);
            item.category = CleanupCategory::archives;
            item.risk = Risk::review;
            item.note = QStringLiteral(
                "Keep archives of shipped builds — they hold the dSYMs for crash reports");
            found.append(std::move(item));
        }
    }
    return found;
}

} // namespace Rules
