/*
 * Helpers that resolve paths, split names and turn rows of the fixed location tables into paths or
 * measured items. Both row functions place a row with the context's inBase and skip one that gets
 * no path. Only fixedFolderItem then checks that the folder exists and measures it.
 */
#include "rules/rule_support.h"

#include "core/scan_context.h"
#include "rules/rules.h"
#include "scan/disk_sizer.h"

#include <cstdlib>

namespace Rules {

std::optional<FilePath> realPath(const FilePath& path) {
    // With a null buffer realpath allocates the result with malloc, so it is copied and then
    // released with free.
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    FilePath result(real);
    std::free(real);
    return result;
}

QList<FilePath> fixedFolderPaths(const Core::ScanContext& context) {
    QList<FilePath> paths;
    const auto add = [&](const auto& rows) {
        for (const Locations::FixedFolder& row : rows) {
            if (std::optional<FilePath> place = context.inBase(row.base, row.folder))
                paths.append(*place);
        }
    };
    add(Locations::devCaches);
    add(Locations::buildCaches);
    add(Locations::xcodeExtras);
    return paths;
}

QByteArray pathExtension(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // Covers no dot (-1) and a leading one (0): ".git" gives nothing, "build.gradle.kts" gives
    // "kts".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

std::optional<ScanItem> fixedFolderItem(const Core::ScanContext& context,
                                        const Locations::FixedFolder& row, CleanupCategory category,
                                        qint64 minimumBytes) {
    const std::optional<FilePath> place = context.inBase(row.base, row.folder);
    // Checked before measuring, so a missing folder or a link costs no walk.
    if (!place || !folderExists(*place))
        return std::nullopt;
    const FilePath& folder = *place;
    const DiskSizer::Measurement size = DiskSizer::measure(folder);
    if (size.bytes < minimumBytes)
        return std::nullopt;
    ScanItem item;
    item.url = folder;
    item.displayName = QString::fromUtf8(row.label);
    item.size = size.bytes;
    item.links = size.links;
    // Unlike topLevelItems, no fallback to the folder's own date.
    item.modified = size.newest;
    item.category = category;
    item.risk = row.risk;
    item.note = QString::fromUtf8(row.note);
    return item;
}

} // namespace Rules
