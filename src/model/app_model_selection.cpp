#include "model/app_model.h"

#include <algorithm>

AppModel::CheckState AppModel::checkState(CleanupCategory category) const {
    const auto it = results_.constFind(category);
    if (it == results_.cend() || it->isEmpty())
        return CheckState::none;
    qsizetype selected = 0;
    for (const ScanItem& item : *it) {
        if (selection_.contains(item.id()))
            ++selected;
    }
    if (selected == 0)
        return CheckState::none;
    return selected == it->size() ? CheckState::all : CheckState::some;
}

void AppModel::toggle(const ScanItem& item) {
    QSet<QByteArray> selection = selection_;
    const QByteArray id = item.id();
    if (!selection.remove(id))
        selection.insert(id);
    setSelection(selection);
}

void AppModel::toggleCategory(CleanupCategory category) {
    const auto it = results_.constFind(category);
    if (it == results_.cend())
        return;
    const bool deselect = checkState(category) == CheckState::all;
    QSet<QByteArray> selection = selection_;
    for (const ScanItem& item : *it) {
        if (deselect)
            selection.remove(item.id());
        else
            selection.insert(item.id());
    }
    setSelection(selection);
}

void AppModel::toggleExpanded(CleanupCategory category) {
    QSet<CleanupCategory> expanded = expanded_;
    if (!expanded.remove(category))
        expanded.insert(category);
    setExpanded(expanded);
}

void AppModel::selectSafe() {
    QSet<QByteArray> selection;
    for (const auto& list : results_) {
        for (const ScanItem& item : list) {
            if (item.risk == Risk::safe)
                selection.insert(item.id());
        }
    }
    setSelection(selection);
}

QList<ScanItem> AppModel::selectedItems() const {
    struct Candidate {
        const ScanItem* item;
        FilePath trimmed;
    };
    std::vector<Candidate> candidates;
    for (const auto& list : results_) {
        for (const ScanItem& item : list) {
            if (selection_.contains(item.id()))
                candidates.push_back({&item, trimmedPath(item)});
        }
    }
    // Parents before anything that may lie inside them. Byte length orders a parent before its
    // descendants just as character length does.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.trimmed.size() < b.trimmed.size();
    });

    // Nesting is decided by looking each ancestor of a path up in the set of kept path-kind
    // items: cost grows with items times depth, never with the square of the selection.
    QSet<FilePath> keptFolders;
    QList<ScanItem> answer;
    answer.reserve(static_cast<qsizetype>(candidates.size()));
    for (const Candidate& c : candidates) {
        bool nested = false;
        if (!keptFolders.isEmpty()) {
            for (qsizetype i = c.trimmed.size() - 1; i > 0 && !nested; --i) {
                if (c.trimmed.at(i) == '/')
                    nested = keptFolders.contains(c.trimmed.left(i));
            }
            // An item under the root folder "/" has the root as its ancestor too.
            if (!nested && c.trimmed.size() > 1 && c.trimmed.startsWith('/'))
                nested = keptFolders.contains(QByteArrayLiteral("/"));
        }
        if (nested)
            continue;
        answer.append(*c.item);
        if (c.item->kind == ScanItem::Kind::path)
            keptFolders.insert(c.trimmed);
    }
    return answer;
}

qint64 AppModel::selectedBytes() const {
    qint64 total = 0;
    for (const ScanItem& item : selectedItems())
        total += item.size;
    return total;
}
