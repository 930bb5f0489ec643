/*
 * Keeps hard-linked files in a table and lets items refer to them by index. Files enter through
 * append or intern, and a HardLinks then holds the table and its references as shared immutable
 * data, so copying one is cheap. Sets built on different tables are brought together by interning
 * their files again, since an index means nothing outside its own table.
 */
#include "core/hard_links.h"

namespace {

// The mask keeps only low bits, so the shift first folds high bits of the product into them. It
// must be a power of two minus one.
std::size_t slotOf(const LinkedFile& file, std::size_t mask) {
    quint64 h = file.inode * 0x9E3779B97F4A7C15ull ^ quint64(quint32(file.device));
    h ^= h >> 31;
    return std::size_t(h) & mask;
}

// Size and link count are left out: a file measured again with other values is still the same
// file, and intern keeps the first record.
bool sameFile(const LinkedFile& a, const LinkedFile& b) {
    return a.inode == b.inode && a.device == b.device;
}

} // namespace

quint32 LinkTable::append(const LinkedFile& file) {
    files_.push_back(file);
    const quint32 index = quint32(files_.size() - 1);
    // With no slots yet there is nothing to update: the first intern builds them from all files
    // appended so far.
    if (!slots_.empty()) {
        // At most half the slots are filled, so a probe always reaches a zero and ends. With 64
        // slots, the 33rd file doubles them to 128; rehash enters that file too, as it is already
        // in files_.
        if (files_.size() * 2 > slots_.size())
            rehash(slots_.size() * 2);
        else {
            const std::size_t mask = slots_.size() - 1;
            std::size_t s = slotOf(file, mask);
            while (slots_[s] != 0)
                s = (s + 1) & mask;
            slots_[s] = index + 1;
        }
    }
    return index;
}

quint32 LinkTable::intern(const LinkedFile& file) {
    if (slots_.empty())
        rehash(64);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = slotOf(file, mask); slots_[s] != 0; s = (s + 1) & mask) {
        if (sameFile(files_[slots_[s] - 1], file))
            return slots_[s] - 1;
    }
    return append(file);
}

void LinkTable::rehash(std::size_t capacity) {
    // Many files may have been appended before the first intern: with 100 of them, a request for
    // 64 grows to 256.
    while (capacity < files_.size() * 2)
        capacity *= 2;
    slots_.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (quint32 i = 0; i < quint32(files_.size()); ++i) {
        std::size_t s = slotOf(files_[i], mask);
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = i + 1;
    }
}

HardLinks::HardLinks(std::shared_ptr<const LinkTable> table, std::vector<LinkRef> refs) {
    // Without references d_ stays null, so an item with no links does not keep the table alive.
    if (refs.empty() || !table)
        return;
    auto data = std::make_shared<Data>();
    for (const LinkRef& ref : refs)
        data->bytes += table->at(ref.file).bytes;
    data->table = std::move(table);
    data->refs = std::move(refs);
    data->refs.shrink_to_fit();
    d_ = std::move(data);
}

HardLinks HardLinks::fromRecords(const std::vector<Record>& records) {
    auto table = std::make_shared<LinkTable>();
    std::vector<LinkRef> refs;
    refs.reserve(records.size());
    for (const Record& record : records)
        refs.push_back({table->intern(record.file), record.seen});
    return HardLinks(std::move(table), std::move(refs));
}

HardLinks HardLinks::joined(const std::vector<HardLinks>& parts) {
    auto table = std::make_shared<LinkTable>();
    std::vector<LinkRef> refs;
    for (const HardLinks& part : parts) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            const Record record = part.at(i);
            refs.push_back({table->intern(record.file), record.seen});
        }
    }
    return HardLinks(std::move(table), std::move(refs));
}

HardLinks::Record HardLinks::at(qsizetype i) const {
    const LinkRef& ref = d_->refs[std::size_t(i)];
    return {d_->table->at(ref.file), ref.seen};
}

const std::vector<LinkRef>& HardLinks::refs() const {
    static const std::vector<LinkRef> none;
    return d_ ? d_->refs : none;
}

HardLinks HardLinks::internedInto(const std::shared_ptr<LinkTable>& into) const {
    // The indices already belong to this table, so the data is shared as it is.
    if (!d_ || d_->table == into)
        return *this;
    std::vector<LinkRef> refs;
    refs.reserve(d_->refs.size());
    for (const LinkRef& ref : d_->refs)
        refs.push_back({into->intern(d_->table->at(ref.file)), ref.seen});
    return HardLinks(into, std::move(refs));
}

bool operator==(const HardLinks& a, const HardLinks& b) {
    if (a.d_ == b.d_)
        return true;
    if (a.size() != b.size())
        return false;
    // Records are compared, not indices, so sets from different tables can be equal; their order
    // counts.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}
