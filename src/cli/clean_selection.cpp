/*
 * Turns a clean request into a set of item ids: categories are gathered in one pass, then each
 * path is compared in trimmed form.
 */
#include "cli/clean_selection.h"

CleanChoice chooseItems(const QList<ScanItem>& items, const QSet<QByteArray>& scanSelection,
                        const CleanRequest& request) {
    if (request.categories.isEmpty() && request.paths.isEmpty())
        return {scanSelection, std::nullopt};
    CleanChoice choice;
    for (const ScanItem& item : items) {
        if (request.categories.contains(item.category))
            choice.selection.insert(item.id());
    }
    for (const FilePath& path : request.paths) {
        const FilePath wanted = trimmedPath(path);
        bool found = false;
        for (const ScanItem& item : items) {
            if (trimmedPath(item) == wanted) {
                choice.selection.insert(item.id());
                found = true;
            }
        }
        // Ids gathered so far are dropped as well, so one mistyped path never leaves a partial
        // selection.
        if (!found)
            return {{}, path};
    }
    return choice;
}
