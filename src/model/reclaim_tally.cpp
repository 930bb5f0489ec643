#include "model/reclaim_tally.h"

#include <algorithm>

ReclaimTally::ReclaimTally(std::shared_ptr<const LinkTable> table) : table_(std::move(table)) {}

void ReclaimTally::add(const ScanItem& item) {
    const HardLinks& links = item.links;
    // The item's size counts each of its linked files once; the rest has a single name.
    total_ += std::max<qint64>(0, item.size - links.bytes());
    if (links.isEmpty())
        return;
    if (table_ && links.table() == table_.get()) {
        if (held_.size() < table_->size())
            held_.resize(table_->size(), 0);
        for (const LinkRef& ref : links.refs())
            hold(table_->at(ref.file), held_[ref.file], ref.seen);
        return;
    }
    if (!own_)
        own_ = std::make_shared<LinkTable>();
    for (qsizetype i = 0; i < links.size(); ++i) {
        const HardLinks::Record record = links.at(i);
        const quint32 index = own_->intern(record.file);
        if (ownHeld_.size() <= index)
            ownHeld_.resize(index + 1, 0);
        hold(own_->at(index), ownHeld_[index], record.seen);
    }
}

void ReclaimTally::addEmptied(const ScanItem& item) {
    total_ += std::max<qint64>(0, item.size - item.links.bytes());
}

void ReclaimTally::hold(const LinkedFile& file, quint32& held, quint32 seen) {
    const quint32 before = held;
    held = before + seen;
    // Overlapping items can hold more names than the file has; it still counts once.
    if (before < file.links && held >= file.links)
        total_ += file.bytes;
}
