#pragma once

#include "clean/failure.h"
#include "core/scan_item.h"

#include <cstdint>
#include <optional>

// What to do with one item. `deleteItem` stands for the permanent delete (`delete` is taken).
struct CleanAction {
    enum class Kind { move, trash, deleteItem, emptyFile };

    Kind kind = Kind::trash;
    FilePath folder; // the destination folder of a move; empty otherwise

    static CleanAction moveTo(const FilePath& folder) { return {Kind::move, folder}; }
    static CleanAction trash() { return {Kind::trash, {}}; }
    static CleanAction deleteItem() { return {Kind::deleteItem, {}}; }
    static CleanAction emptyFile() { return {Kind::emptyFile, {}}; }

    friend bool operator==(const CleanAction&, const CleanAction&) = default;
};

// One file system entry by device, inode and, where the file system records it, birth time.
struct EntryIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 born = 0; // nanoseconds since the epoch; 0 when unknown
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

// What a trash or a move left behind, so that moving the item back acts only on that: another
// item that took the same name in the Trash meanwhile is not ours to move.
struct PlacedEntry {
    EntryIdentity entry; // the item where it was put, right after the move
    FilePath infoFile;   // the Trash's info file written for it; empty for a move to a folder
    EntryIdentity info;
    std::uint64_t fromMount = 0; // the mount of the folder it was taken from; 0 when unknown
    friend bool operator==(const PlacedEntry&, const PlacedEntry&) = default;
};

// A failure is exactly an outcome with an error; it then has freed 0 and no movedTo, except for
// a move that copied the item whole but could not remove all of the original: movedTo is then
// the complete copy, which can still be moved back. `placed` accompanies `movedTo`.
struct CleanOutcome {
    qint64 freed = 0;
    std::optional<Failure> error;
    std::optional<FilePath> movedTo;
    std::optional<PlacedEntry> placed;

    static CleanOutcome failure(const Failure& failure) {
        return {0, failure, std::nullopt, std::nullopt};
    }
    static CleanOutcome failure(OutcomeCode code) { return failure(Failure{code}); }
    friend bool operator==(const CleanOutcome&, const CleanOutcome&) = default;
};
