#pragma once

#include "core/cleanup_category.h"
#include "core/scan_item.h"
#include "model/folder_table.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <string_view>
#include <vector>

// The items of one set of results, laid out once so that a change of selection costs the items it
// changes and a query of the selection one pass over flags, however many items there are.
//
// The layout puts the items in the order a clean takes them (shortest path first, so a folder
// comes before anything inside it) and gives each the nearest folder item above it. Which items
// are chosen is kept beside it as flags, together with the count of chosen folder items at each
// folder and of chosen items in each category.
class SelectionIndex {
public:
    using Results = QHash<CleanupCategory, QList<ScanItem>>;

    // Lays out `results` and chooses the items whose identities `selection` holds. The index
    // keeps a shallow copy of `results`: later changes to the caller's copy leave it intact.
    void layOut(const Results& results);
    void choose(const QSet<QByteArray>& selection);
    // Chooses or drops one item; false when the index does not hold it.
    bool choose(const ScanItem& item, bool on);

    bool isChosen(const ScanItem& item) const;
    qsizetype chosenIn(CleanupCategory category) const {
        return chosenPerCategory_[static_cast<int>(category)];
    }

    // The chosen items a clean would take on, in the order it takes them: a chosen item inside a
    // chosen folder item goes with that folder and is left out. Two items at the same path (of
    // two categories) are both kept.
    template <class Visit> void forEachKept(Visit&& visit) const {
        for (const Entry& entry : entries_) {
            if (entry.chosen && !chosenAbove(entry))
                visit(*entry.item);
        }
    }

private:
    static constexpr qint32 none = -1;
    // One item, with all a lookup or a query reads of it side by side.
    struct Entry {
        const ScanItem* item;
        std::string_view url; // the item's own bytes
        size_t hash;          // of url
        qint32 samePath;      // the next entry at the same path (of another category)
        qint32 folderAbove;   // the nearest folder above the item's path
        qint32 folderOf;      // the folder at the item's own path, for a path item
        CleanupCategory category;
        bool chosen;
    };
    template <class Visit> void forEachAt(std::string_view url, Visit&& visit);
    template <class Visit> void forEachAt(std::string_view url, Visit&& visit) const;
    qint32 firstAt(std::string_view url, size_t hash) const;
    void chooseIds(const QByteArray* const* ids, size_t count);
    void set(Entry& entry, bool on);
    bool chosenAbove(const Entry& entry) const;

    Results results_;            // keeps the entries' items alive and unmoved
    std::vector<Entry> entries_; // in the order a clean takes them
    // Open addressing by path: the first entry at each distinct path, with the top bits of its
    // hash, so that a probe past another path needs no look at that entry.
    struct Slot {
        quint32 tag;
        qint32 position;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    FolderTable folders_;
    // A folder is a distinct path held by a path item: per folder, the one above it and how many
    // chosen path items lie at it.
    std::vector<qint32> parentFolder_;
    std::vector<qint32> chosenAtFolder_;
    std::array<qsizetype, cleanupCategoryCount> chosenPerCategory_{};
};
