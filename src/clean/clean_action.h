#pragma once

#include "model/scan_item.h"

#include <QString>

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

// A failure is exactly an outcome with an error; it then has freed 0 and no movedTo, except for
// a move that copied the item whole but could not remove all of the original: movedTo is then
// the complete copy, which can still be moved back.
struct CleanOutcome {
    qint64 freed = 0;
    std::optional<QString> error;
    std::optional<FilePath> movedTo;

    static CleanOutcome failure(const QString& text) { return {0, text, std::nullopt}; }
    friend bool operator==(const CleanOutcome&, const CleanOutcome&) = default;
};
