/*
 * Numbers folder paths and finds the nearest numbered ancestor of a path through an open-addressed
 * hash table. Adding hashes a path and probes from its home slot to a match or a free slot;
 * searching upward hashes the prefixes in one pass and then probes them longest first. A clear
 * must come before the first add and set the count, since adding does not grow the slots.
 */
#include "model/folder_table.h"

namespace {

constexpr quint64 offset = 14695981039346656037ull;
constexpr quint64 prime = 1099511628211ull;

quint64 fnv(std::string_view text) {
    quint64 h = offset;
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * prime;
    return h;
}

size_t spread(quint64 h) {
    return size_t(h ^ (h >> 29));
}

} // namespace

void FolderTable::clear(size_t count) {
    paths_.clear();
    paths_.reserve(count);
    size_t capacity = 16;
    // At least twice the count keeps half the slots free, so probing ends: 9 folders get 32 slots.
    while (capacity < count * 2)
        capacity *= 2;
    slots_.assign(capacity, {0, -1});
    mask_ = capacity - 1;
    lengths_.assign(lengths_.size(), false);
}

qint32 FolderTable::add(std::string_view path) {
    const quint64 h = fnv(path);
    size_t s = spread(h) & mask_;
    for (; slots_[s].folder >= 0; s = (s + 1) & mask_) {
        if (slots_[s].hash == h && paths_[size_t(slots_[s].folder)] == path)
            return slots_[s].folder;
    }
    const qint32 folder = qint32(paths_.size());
    paths_.push_back(path);
    slots_[s] = {h, folder};
    if (lengths_.size() <= path.size())
        lengths_.resize(path.size() + 1, false);
    lengths_[path.size()] = true;
    return folder;
}

qint32 FolderTable::lookUp(quint64 hash, std::string_view path) const {
    for (size_t s = spread(hash) & mask_; slots_[s].folder >= 0; s = (s + 1) & mask_) {
        if (slots_[s].hash == hash && paths_[size_t(slots_[s].folder)] == path)
            return slots_[s].folder;
    }
    return -1;
}

qint32 FolderTable::nearestAbove(std::string_view path) {
    if (paths_.empty() || path.size() < 2)
        return -1;
    prefixes_.clear();
    if (path.front() == '/')
        prefixes_.push_back({1, fnv("/")});
    quint64 h = offset;
    for (size_t i = 0; i < path.size(); ++i) {
        // The hash here covers the bytes before this slash: in "/a/b" index 2 gives "/a". The root
        // is added separately because index 0 is skipped.
        if (path[i] == '/' && i > 0 && i < lengths_.size() && lengths_[i])
            prefixes_.push_back({i, h});
        h = (h ^ static_cast<unsigned char>(path[i])) * prime;
    }
    for (auto p = prefixes_.rbegin(); p != prefixes_.rend(); ++p) {
        if (const qint32 found = lookUp(p->second, path.substr(0, p->first)); found >= 0)
            return found;
    }
    return -1;
}
