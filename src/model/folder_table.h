#pragma once

#include <QtGlobal>

#include <string_view>
#include <vector>

// Distinct folder paths, numbered in the order they are added, and for any path the nearest of
// them above it. The paths are views: their bytes must outlive the table's use of them.
//
// FNV-1a, fed byte by byte, gives the hash of every ancestor prefix of a path in one pass over it,
// so finding the nearest folder above a path costs its length, not its length times its depth.
class FolderTable {
public:
    // Empties the table and makes room for `count` folders; the memory stays for the next use.
    void clear(size_t count);
    // The folder's number; a path added before keeps its number.
    qint32 add(std::string_view path);
    // The folder at the longest proper ancestor of `path`, or -1.
    qint32 nearestAbove(std::string_view path);

private:
    qint32 lookUp(quint64 hash, std::string_view path) const;

    struct Slot {
        quint64 hash;
        qint32 folder; // -1 when free
    };
    std::vector<std::string_view> paths_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    // Which lengths the folders have: most prefixes of a path have a length no folder has, and
    // those need no lookup at all.
    std::vector<bool> lengths_;
    std::vector<std::pair<size_t, quint64>> prefixes_;
};
