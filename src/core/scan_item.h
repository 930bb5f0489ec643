#pragma once

#include "core/cleanup_category.h"
#include "core/hard_links.h"
#include "core/risk.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Seconds since the Unix epoch; every date in the engine is whole seconds.
using Timestamp = qint64;

// Paths travel as the operating system's bytes so that names which are not valid UTF-8 are
// measured, cleaned and restored exactly; text is made from them only for display.
using FilePath = QByteArray;

struct statx;

// The entry a scan found at an item's path: its type (the S_IFMT bits) and the entry itself.
// A clean acts only on that same entry, never on whatever took its name since.
struct SeenEntry {
    quint32 type = 0;
    quint64 device = 0;
    quint64 inode = 0;
    // When it was made (core/birth_time.h): a name removed and made again at once often gets
    // the freed inode number back, but not its birth time.
    qint64 born = 0;
    friend bool operator==(const SeenEntry&, const SeenEntry&) = default;
};

// From a statx answer that asked for at least STATX_TYPE | STATX_INO | STATX_BTIME.
SeenEntry seenEntryOf(const struct statx& status);

// The entry at `path` itself (a link is not followed); nothing when there is none.
std::optional<SeenEntry> seenEntryAt(const QByteArray& path);

struct ScanItem {
    // A path, or what an outside tool removes: the simulator tool's unavailable devices, a
    // container engine's reclaimable kind (its url is "<engine path>:<kind>").
    enum class Kind { path, unavailableSimulators, containerEngine };

    ScanItem() = default;
    ScanItem(FilePath url, QString displayName, qint64 size, std::optional<Timestamp> modified,
             CleanupCategory category, Risk risk, Kind kind = Kind::path,
             std::optional<QString> note = std::nullopt)
        : url(std::move(url)), displayName(std::move(displayName)), size(size), modified(modified),
          category(category), risk(risk), kind(kind), note(std::move(note)) {}

    FilePath url;
    QString displayName;
    qint64 size = 0;
    std::optional<Timestamp> modified;
    CleanupCategory category = CleanupCategory::derivedData;
    Risk risk = Risk::safe;
    Kind kind = Kind::path;
    std::optional<QString> note;
    // The files inside that have other names too; `size` counts each once. Empty for most items.
    HardLinks links;
    // Set by the scan for every item of kind path; items made by hand may go without.
    std::optional<SeenEntry> seen;

    // The selection key: the plain path, "#", the category's raw value. Bytes, not text, so two
    // distinct non-UTF-8 names never collapse into one identity.
    QByteArray id() const;

    friend bool operator==(const ScanItem&, const ScanItem&) = default;
};

QByteArray itemId(const FilePath& path, CleanupCategory category);

// The path with one trailing "/" dropped (the root stays "/"); used for nesting and display.
FilePath trimmedPath(const FilePath& path);
inline FilePath trimmedPath(const ScanItem& item) {
    return trimmedPath(item.url);
}

// Text for showing a path: invalid UTF-8 becomes replacement characters.
QString displayText(const FilePath& path);

// The last path component of a path (of its trimmed form).
FilePath lastComponent(const FilePath& path);
