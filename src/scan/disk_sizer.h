#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QSet>

#include <optional>

// The one place that walks a file tree. Sizes are allocated blocks, hard links count once per
// walk (and are listed, so that what removing the tree frees can be told), links are never
// followed, other devices and mounts (bind mounts too) are not entered. Cancellation
// (isCancelled()) is polled every 64 entries; a cancelled walk returns its partial sums.
namespace DiskSizer {

struct Measurement {
    qint64 bytes = 0;
    std::optional<Timestamp> newest;
    // The files inside with more names than one, and how many of their names lie inside.
    HardLinks links;
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

struct Inode {
    qint32 dev = 0;
    quint64 ino = 0;
    friend bool operator==(const Inode&, const Inode&) = default;
};

inline size_t qHash(const Inode& key, size_t seed = 0) noexcept {
    return ::qHashMulti(seed, key.dev, key.ino);
}

Measurement measure(const FilePath& path, const QSet<QByteArray>& skipNames = {});

// Which files of a log folder count as logs by their name.
enum class LogNames {
    any,        // a folder of nothing but logs
    containing, // the lower-cased name contains "log"
    logNamed,   // isLogName(): the folder also holds databases and the like
};

// Appends one `logs` item per regular file of at least `minimumBytes` allocated whose name the
// rule admits.
void largeFiles(const FilePath& path, const QSet<QByteArray>& skipNames, qint64 minimumBytes,
                LogNames names, QList<ScanItem>& into);

} // namespace DiskSizer
