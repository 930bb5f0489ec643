/*
 * Keeps which scan items are chosen and answers whether a chosen folder lies above an item. layOut
 * copies the results, orders them by path length and builds a hash table from path to entry, with
 * entries at the same path chained, plus a parent link from each folder to the nearest listed
 * folder above it. It also drops earlier choices, so choosing comes after it. Both forms of choose
 * find entries by path and category and change them through set, which keeps the counts per
 * category and per folder; chosenAbove then reads those counts along the parent links.
 */
#include "model/selection_index.h"

#include <algorithm>

namespace {

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

std::string_view trimmed(const QByteArray& url) {
    std::string_view path = view(url);
    if (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

const QByteArray& rawBytes(CleanupCategory category) {
    static const std::array<QByteArray, cleanupCategoryCount> all = [] {
        std::array<QByteArray, cleanupCategoryCount> raw;
        for (CleanupCategory c : allCategories())
            raw[static_cast<int>(c)] = rawValue(c).toLatin1();
        return raw;
    }();
    return all[static_cast<int>(category)];
}

// The slot index uses the hash's low bits, so the high half tells apart entries that collide there
// without reading them.
quint32 tagOf(size_t hash) {
    return quint32(quint64(hash) >> 32);
}

} // namespace

qint32 SelectionIndex::firstAt(std::string_view url, size_t hash) const {
    if (slots_.empty())
        return none;
    const quint32 tag = tagOf(hash);
    // Ends because layOut leaves at least half the slots free. The tag can match by chance, so
    // hash and path decide.
    for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
        const Slot slot = slots_[s];
        if (slot.position == none)
            return none;
        if (slot.tag != tag)
            continue;
        const Entry& entry = entries_[size_t(slot.position)];
        if (entry.hash == hash && entry.url == url)
            return slot.position;
    }
}

template <class Visit> void SelectionIndex::forEachAt(std::string_view url, Visit&& visit) {
    for (qint32 p = firstAt(url, std::hash<std::string_view>()(url)); p != none;
         p = entries_[size_t(p)].samePath)
        visit(entries_[size_t(p)]);
}

template <class Visit> void SelectionIndex::forEachAt(std::string_view url, Visit&& visit) const {
    for (qint32 p = firstAt(url, std::hash<std::string_view>()(url)); p != none;
         p = entries_[size_t(p)].samePath)
        visit(entries_[size_t(p)]);
}

void SelectionIndex::layOut(const Results& results) {
    // Entries hold pointers and views into this copy, so it must stay unchanged until the next
    // layOut.
    results_ = results;
    // Shortest first, and in listing order among equals: a clean takes a folder before what lies
    // inside it. Byte length orders a parent before its descendants just as character length does.
    // Counted rather than compared: lengths are small numbers.
    std::vector<size_t> starts;
    // A counting sort: each length is counted one place up, so the running sums give the first
    // position for each length. Lengths 2, 4, 2 put the two short paths at 0 and 1 and the long
    // one at 2, and the last sum is the item count.
    for (const auto& list : results_) {
        for (const ScanItem& item : list) {
            const size_t length = trimmed(item.url).size();
            if (starts.size() <= length + 1)
                starts.resize(length + 2, 0);
            ++starts[length + 1];
        }
    }
    for (size_t l = 1; l < starts.size(); ++l)
        starts[l] += starts[l - 1];
    const size_t count = starts.empty() ? 0 : starts.back();
    std::vector<const ScanItem*> order(count);
    for (const auto& list : results_) {
        for (const ScanItem& item : list)
            order[starts[trimmed(item.url).size()]++] = &item;
    }
    entries_.clear();
    entries_.reserve(count);
    size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    slots_.assign(capacity, {0, none});
    mask_ = capacity - 1;
    folders_.clear(count);
    std::vector<qint32> folderEntry; // per folder, the first entry at it
    for (const ScanItem* item : order) {
        const qint32 position = qint32(entries_.size());
        const std::string_view url = view(item->url);
        const size_t hash = std::hash<std::string_view>()(url);
        entries_.push_back({item, url, hash, none, none, none, item->category, false});
        // Only the first entry at a path owns a slot; later ones go to the end of its chain, which
        // keeps listing order. The new entry has no slot yet, so the search finds only earlier
        // ones.
        if (const qint32 first = firstAt(url, hash); first != none && first != position) {
            qint32 last = first;
            while (entries_[size_t(last)].samePath != none)
                last = entries_[size_t(last)].samePath;
            entries_[size_t(last)].samePath = position;
        } else {
            size_t s = hash & mask_;
            while (slots_[s].position != none)
                s = (s + 1) & mask_;
            slots_[s] = {tagOf(hash), position};
        }
        if (item->kind == ScanItem::Kind::path) {
            const qint32 folder = folders_.add(trimmed(item->url));
            entries_.back().folderOf = folder;
            // A new folder's number equals the count so far; a repeated path gets an older number
            // and is skipped.
            if (folder == qint32(folderEntry.size()))
                folderEntry.push_back(position);
        }
    }
    for (Entry& entry : entries_)
        entry.folderAbove = folders_.nearestAbove(trimmed(entry.item->url));
    // Entries at one folder share a trimmed path, so the first one's folder above holds for them
    // all. Each link leads to a shorter path, so following links ends.
    parentFolder_.resize(folderEntry.size());
    for (size_t f = 0; f < folderEntry.size(); ++f)
        parentFolder_[f] = entries_[size_t(folderEntry[f])].folderAbove;
    chosenAtFolder_.assign(folderEntry.size(), 0);
    chosenPerCategory_.fill(0);
}

void SelectionIndex::choose(const QSet<QByteArray>& selection) {
    for (Entry& entry : entries_)
        entry.chosen = false;
    std::fill(chosenAtFolder_.begin(), chosenAtFolder_.end(), 0);
    chosenPerCategory_.fill(0);
    // In batches: each lookup waits on memory three times over (the identity's bytes, its slot,
    // its entry), and a batch asks for each of those for all its identities before using any.
    constexpr size_t batch = 32;
    const QByteArray* ids[batch];
    size_t count = 0;
    for (const QByteArray& id : selection) {
        ids[count++] = &id;
        if (count == batch) {
            chooseIds(ids, count);
            count = 0;
        }
    }
    chooseIds(ids, count);
}

void SelectionIndex::chooseIds(const QByteArray* const* ids, size_t count) {
    struct Lookup {
        std::string_view url;
        std::string_view raw;
        size_t hash;
    };
    // Must hold a whole batch from choose.
    Lookup lookups[32];
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(ids[i]->constData());
    size_t held = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view id = view(*ids[i]);
        // The category's raw value never holds "#"; the path may.
        const size_t mark = id.rfind('#');
        // An identity without a mark is ignored; with no slots laid out there is nothing to index.
        if (mark == std::string_view::npos || slots_.empty())
            continue;
        // For "/a#b#x" the path is "/a#b" and the raw value "x".
        const std::string_view url = id.substr(0, mark);
        const size_t hash = std::hash<std::string_view>()(url);
        __builtin_prefetch(&slots_[hash & mask_]);
        lookups[held++] = {url, id.substr(mark + 1), hash};
    }
    for (size_t i = 0; i < held; ++i) {
        // Only the home slot is looked at: a collision may fetch the wrong entry, which costs time
        // but not correctness, as firstAt does the full search below.
        const Slot& slot = slots_[lookups[i].hash & mask_];
        if (slot.position != none)
            __builtin_prefetch(&entries_[size_t(slot.position)]);
    }
    for (size_t i = 0; i < held; ++i) {
        const Lookup& lookup = lookups[i];
        for (qint32 p = firstAt(lookup.url, lookup.hash); p != none;
             p = entries_[size_t(p)].samePath) {
            Entry& entry = entries_[size_t(p)];
            if (view(rawBytes(entry.category)) == lookup.raw)
                set(entry, true);
        }
    }
}

bool SelectionIndex::choose(const ScanItem& item, bool on) {
    bool held = false;
    // The same item listed twice is chosen or dropped as one.
    forEachAt(view(item.url), [&](Entry& entry) {
        if (entry.category == item.category) {
            set(entry, on);
            held = true;
        }
    });
    return held;
}

bool SelectionIndex::isChosen(const ScanItem& item) const {
    bool chosen = false;
    forEachAt(view(item.url), [&](const Entry& entry) {
        chosen = chosen || (entry.category == item.category && entry.chosen);
    });
    return chosen;
}

void SelectionIndex::set(Entry& entry, bool on) {
    // Without this, choosing an entry twice would count it twice, and a later drop would leave its
    // folder looking chosen.
    if (entry.chosen == on)
        return;
    entry.chosen = on;
    const int step = on ? 1 : -1;
    chosenPerCategory_[static_cast<int>(entry.category)] += step;
    if (entry.folderOf != none)
        chosenAtFolder_[size_t(entry.folderOf)] += step;
}

bool SelectionIndex::chosenAbove(const Entry& entry) const {
    // Starts at the folder above, so a choice at the entry's own path does not count.
    for (qint32 f = entry.folderAbove; f != none; f = parentFolder_[size_t(f)]) {
        if (chosenAtFolder_[size_t(f)] > 0)
            return true;
    }
    return false;
}
