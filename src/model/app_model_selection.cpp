#include "model/app_model.h"

#include "model/category_record.h"
#include "model/reclaim_tally.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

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
            // Starts from an empty set, so earlier choices of riskier items are dropped rather
            // than kept.
            if (item.risk == Risk::safe)
                selection.insert(item.id());
        }
    }
    setSelection(selection);
}

namespace {

// FNV-1a, fed byte by byte, so the hash of every ancestor prefix falls out of one pass over a
// path: finding an item's ancestors costs its length, not its length times its depth.
constexpr quint64 fnvOffset = 14695981039346656037ull;
constexpr quint64 fnvPrime = 1099511628211ull;

struct PrefixSet {
    struct Identity {
        size_t operator()(quint64 h) const noexcept { return size_t(h ^ (h >> 29)); }
    };
    std::unordered_multimap<quint64, std::string_view, Identity> entries;
    // Lengths of the paths held: most ancestors of a path have a length no held path has, and
    // those need no lookup at all.
    std::vector<bool> lengths;

    static quint64 hash(std::string_view text) {
        quint64 h = fnvOffset;
        for (char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * fnvPrime;
        return h;
    }
    void insert(std::string_view path) {
        entries.emplace(hash(path), path);
        if (lengths.size() <= path.size())
            lengths.resize(path.size() + 1, false);
        lengths[path.size()] = true;
    }
    bool contains(quint64 h, std::string_view path) const {
        auto [first, last] = entries.equal_range(h);
        for (; first != last; ++first) {
            if (first->second == path)
                return true;
        }
        return false;
    }
    // Does any proper ancestor folder of `path` belong to the set?
    bool holdsAncestorOf(std::string_view path) const {
        if (entries.empty() || path.size() < 2)
            return false;
        static const quint64 rootHash = hash("/");
        if (path.front() == '/' && contains(rootHash, "/"))
            return true;
        quint64 h = fnvOffset;
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '/' && i > 0 && i < lengths.size() && lengths[i] &&
                contains(h, path.substr(0, i)))
                return true;
            h = (h ^ static_cast<unsigned char>(path[i])) * fnvPrime;
        }
        return false;
    }
};

} // namespace

template <class Visit> void AppModel::forEachSelected(Visit&& visit) const {
    struct Candidate {
        const ScanItem* item;
        std::string_view trimmed; // points into the item's own url
    };
    std::vector<Candidate> candidates;
    QByteArray id; // reused: an identity per item must not cost an allocation per item
    id.reserve(4096);
    for (auto it = results_.cbegin(); it != results_.cend(); ++it) {
        const QByteArray suffix = itemId(QByteArray(), it.key());
        for (const ScanItem& item : it.value()) {
            id.resize(0);
            id.append(item.url).append(suffix);
            if (!selection_.contains(id))
                continue;
            std::string_view path(item.url.constData(), size_t(item.url.size()));
            if (path.size() > 1 && path.back() == '/')
                path.remove_suffix(1);
            candidates.push_back({&item, path});
        }
    }
    // Parents before anything that may lie inside them. Byte length orders a parent before its
    // descendants just as character length does.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.trimmed.size() < b.trimmed.size();
    });
    // Nesting is decided by looking each ancestor of a path up in the set of kept path-kind
    // items: cost grows with items times depth, never with the square of the selection.
    PrefixSet keptFolders;
    keptFolders.entries.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        if (keptFolders.holdsAncestorOf(c.trimmed))
            continue;
        visit(*c.item);
        if (c.item->kind == ScanItem::Kind::path)
            keptFolders.insert(c.trimmed);
    }
}

QList<ScanItem> AppModel::selectedItems() const {
    QList<ScanItem> answer;
    forEachSelected([&answer](const ScanItem& item) { answer.append(item); });
    return answer;
}

qint64 AppModel::selectedBytes() const {
    return selectedTotals().reclaimable;
}

AppModel::SelectionTotals AppModel::selectedTotals() const {
    SelectionTotals totals;
    ReclaimTally tally(linkTable_);
    const bool emptying = emptyLogsInPlace_;
    forEachSelected([&totals, &tally, emptying](const ScanItem& item) {
        ++totals.count;
        totals.bytes += item.size;
        if (emptying && categoryRecord(item.category).emptiedInPlace)
            tally.addEmptied(item);
        else
            tally.add(item);
    });
    totals.reclaimable = tally.total();
    return totals;
}
