#include "rules/rules.h"

#include "rules/fixed_locations.h"
#include "rules/rule_support.h"

#include <QSet>

namespace Rules {

QList<ScanItem> devCacheItems() {
    QList<ScanItem> found;
    for (const Locations::FixedFolder& row : Locations::devCaches) {
        if (std::optional<ScanItem> item = fixedFolderItem(row, CleanupCategory::devCaches, MiB))
            found.append(std::move(*item));
    }
    return found;
}

QList<ScanItem> appCacheItems() {
    // What the package-manager rule already offers is not offered a second time.
    const QByteArray prefix = QByteArray(Locations::appCachesFolder) + '/';
    QSet<QByteArray> covered;
    for (const Locations::FixedFolder& row : Locations::devCaches) {
        const QByteArray folder(row.folder);
        if (folder.startsWith(prefix))
            covered.insert(folder.mid(prefix.size()));
    }

    return topLevelItems(
        inHome(Locations::appCachesFolder), CleanupCategory::appCaches, 10 * MiB,
        [&covered](const FilePath& child) -> std::optional<Classification> {
            const QByteArray name = lastComponent(child);
            if (covered.contains(name))
                return std::nullopt;
            if (name.startsWith("com.apple."))
                return Classification{Risk::review,
                                      QStringLiteral("System app cache — quit the app first")};
            return Classification{
                Risk::safe, QStringLiteral("Rebuilt by the app — quit it first for best results")};
        });
}

} // namespace Rules
