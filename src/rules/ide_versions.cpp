/*
 * Finds leftovers of superseded JetBrains IDE versions by folder name alone and returns them as
 * scan items. Names under the cache and data roots are first parsed into product and version, then
 * the highest version of each product is worked out, and only then are the older folders measured.
 * That order matters, because the newer version may be listed later or under the other root.
 */
#include "rules/toolchain_tools.h"

#include "rules/rule_toolkit.h"
#include "scan/cancellation.h"

#include <QRegularExpression>

#include <utility>

namespace Rules::Toolchains {

namespace {

// A per-version folder as JetBrains IDEs name them: the product, then year and release
// ("IntelliJIdea2023.1", "PyCharmCE2024.2").
struct IdeFolder {
    ListedEntry entry;
    QString kind; // "cache" or "data"
    QByteArray product;
    std::pair<int, int> version;
};

std::optional<IdeFolder> ideFolder(const ListedEntry& entry, const QString& kind) {
    // The whole name must match, so "PyCharm2024.1-old" is passed over. The digit limits also keep
    // both toInt() calls from overflowing.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z][A-Za-z-]*?)(\\d{4})\\.(\\d{1,3})$"));
    if (!entry.isDirectory || entry.isSymbolicLink)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(entry.name));
    if (!match.hasMatch())
        return std::nullopt;
    return IdeFolder{entry,
                     kind,
                     match.captured(1).toUtf8(),
                     {match.captured(2).toInt(), match.captured(3).toInt()}};
}

} // namespace

// Settings (the config folder) are the user's own and never looked at: only the cache and data
// of a version whose product has a newer version beside it.
QList<ScanItem> ideVersionItems(const Core::ScanContext& context) {
    QList<IdeFolder> folders;
    const std::pair<Locations::Base, QString> bases[] = {
        {Locations::Base::cache, QStringLiteral("cache")},
        {Locations::Base::data, QStringLiteral("data")}};
    for (const auto& [base, kind] : bases) {
        const std::optional<FilePath> root = context.inBase(base, "JetBrains");
        if (!root || !folderExists(*root))
            continue;
        for (const ListedEntry& entry : listFolder(*root)) {
            if (std::optional<IdeFolder> folder = ideFolder(entry, kind))
                folders.append(std::move(*folder));
        }
    }
    // Shared by both roots: data of GoLand2024.1 makes a GoLand2023.3 cache old. Editions count
    // apart, as PyCharm and PyCharmCE are different keys.
    QHash<QByteArray, std::pair<int, int>> newest;
    for (const IdeFolder& folder : std::as_const(folders)) {
        auto it = newest.find(folder.product);
        // Pairs compare as numbers, year first, so 2023.10 is newer than 2023.9, which a text
        // comparison would reverse.
        if (it == newest.end())
            newest.insert(folder.product, folder.version);
        else if (folder.version > *it)
            *it = folder.version;
    }
    QList<ScanItem> found;
    for (const IdeFolder& folder : std::as_const(folders)) {
        // Measuring is the slow part; a cancelled scan returns the items found so far.
        if (isCancelled())
            break;
        // Equality keeps the newest version's folders in both roots.
        if (folder.version >= newest.value(folder.product))
            continue;
        const DiskSizer::Measurement size = DiskSizer::measure(folder.entry.path);
        if (size.bytes < toolchainMinimum)
            continue;
        ScanItem item = toolchainItem(folder.entry.path,
                                      nameText(folder.entry.name) + ' ' + folder.kind, {}, size);
        item.note = QStringLiteral("Data of an IDE version you have replaced");
        found.append(std::move(item));
    }
    return found;
}

} // namespace Rules::Toolchains
