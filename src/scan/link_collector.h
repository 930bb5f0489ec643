#pragma once

#include "core/hard_links.h"
#include "scan/tree_walk.h"

#include <memory>
#include <vector>

// Keeps, for each file with several names that a walk passes, how many of its names lie in
// what is being measured: fed by the walk that sums the sizes, so single-name files (nearly
// all) cost nothing more. Runs of one walk accumulate.
class LinkCollector {
public:
    // A first sighting; `size` is the allocated bytes the walk counted for it.
    void visit(const TreeWalk::Entry& entry, qint64 size) {
        if (entry.link < 0)
            return;
        if (refOf_.size() <= std::size_t(entry.link))
            refOf_.resize(std::size_t(entry.link) + 1, -1);
        refOf_[std::size_t(entry.link)] = qint32(refs_.size());
        const LinkedFile file{quint64(entry.status.st_ino), size, qint32(entry.status.st_dev),
                              quint32(entry.status.st_nlink)};
        refs_.push_back({table_->append(file), 1});
    }

    // Another name of a file; counted only when this collector saw the file first.
    void revisit(const TreeWalk::Entry& entry) {
        if (entry.link >= 0 && std::size_t(entry.link) < refOf_.size() &&
            refOf_[std::size_t(entry.link)] >= 0)
            ++refs_[std::size_t(refOf_[std::size_t(entry.link)])].seen;
    }

    HardLinks links() const { return HardLinks(table_, refs_); }

private:
    std::shared_ptr<LinkTable> table_ = std::make_shared<LinkTable>();
    std::vector<LinkRef> refs_;
    std::vector<qint32> refOf_; // the walk's link order -> index into refs_
};
