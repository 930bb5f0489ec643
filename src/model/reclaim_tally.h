#pragma once

#include "core/hard_links.h"
#include "core/scan_item.h"

#include <memory>
#include <vector>

// What taking a set of items off the disk gives back: each item's files that have one name, and
// every file with several names whose names all lie inside the set, once. A file with a name
// outside the set frees nothing, however much of it the items hold. Items are added one at a
// time, so the gain of each next item can be read off the total; the set must not nest items.
class ReclaimTally {
public:
    // `table`: the table the items' links are normally interned into (the scan's); links held
    // in any other table are interned into one of the tally's own on the way in.
    explicit ReclaimTally(std::shared_ptr<const LinkTable> table = {});

    void add(const ScanItem& item);
    // An item emptied in place rather than removed: only a file with one name can be cut, so
    // its linked files free nothing whatever else goes.
    void addEmptied(const ScanItem& item);
    qint64 total() const { return total_; }

private:
    void hold(const LinkedFile& file, quint32& held, quint32 seen);

    std::shared_ptr<const LinkTable> table_;
    std::vector<quint32> held_; // names inside the set, per file of table_
    std::shared_ptr<LinkTable> own_;
    std::vector<quint32> ownHeld_;
    qint64 total_ = 0;
};
