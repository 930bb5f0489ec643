#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// A file with more than one name (a hard link), by identity: removing one of its names frees
// nothing until the last one goes.
struct LinkedFile {
    quint64 inode = 0;
    qint64 bytes = 0;  // allocated
    qint32 device = 0; // the walk's narrow device number, as DiskSizer::Inode keeps it
    quint32 links = 0; // st_nlink when measured
    friend bool operator==(const LinkedFile&, const LinkedFile&) = default;
};

// One item's hold on a linked file: the file's place in its table and how many of the file's
// names lie inside the item.
struct LinkRef {
    quint32 file = 0;
    quint32 seen = 0;
};

// Linked files, each once, in the order they were added. A scan keeps one table for all its
// items so that a file met by many items is stored once, and each item holds 8-byte references.
// Append-only; grown and read on one thread.
class LinkTable {
public:
    quint32 size() const { return quint32(files_.size()); }
    const LinkedFile& at(quint32 index) const { return files_[index]; }
    // For a walk, which knows its files are new to it: no lookup.
    quint32 append(const LinkedFile& file);
    // The file's index, adding it when the table does not hold it yet.
    quint32 intern(const LinkedFile& file);

private:
    void rehash(std::size_t capacity);

    std::vector<LinkedFile> files_;
    // Open addressing over indices into files_ plus one (0 is empty); built at the first intern.
    std::vector<quint32> slots_;
};

// What one item knows of its linked files: a small immutable value that costs one null pointer
// for the many items that hold none.
class HardLinks {
public:
    struct Record {
        LinkedFile file;
        quint32 seen = 0;
        friend bool operator==(const Record&, const Record&) = default;
    };

    HardLinks() = default;
    HardLinks(std::shared_ptr<const LinkTable> table, std::vector<LinkRef> refs);
    // A stand-alone set, with a table of its own.
    static HardLinks fromRecords(const std::vector<Record>& records);
    // Several measurements' links as one item's: a file two of them met keeps both references,
    // just as the sum of their sizes counts it twice.
    static HardLinks joined(const std::vector<HardLinks>& parts);

    bool isEmpty() const { return !d_ || d_->refs.empty(); }
    qsizetype size() const { return d_ ? qsizetype(d_->refs.size()) : 0; }
    Record at(qsizetype i) const;
    const LinkTable* table() const { return d_ ? d_->table.get() : nullptr; }
    const std::vector<LinkRef>& refs() const;
    // The allocated bytes of the files, each once: the part of the item's size they make up.
    qint64 bytes() const { return d_ ? d_->bytes : 0; }
    // The same references, interned into `into`.
    HardLinks internedInto(const std::shared_ptr<LinkTable>& into) const;

    friend bool operator==(const HardLinks& a, const HardLinks& b);

private:
    struct Data {
        std::shared_ptr<const LinkTable> table;
        std::vector<LinkRef> refs;
        qint64 bytes = 0;
    };
    std::shared_ptr<const Data> d_;
};
