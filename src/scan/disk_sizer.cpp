/*
 * Measures trees and picks out large log files by plugging two visitors into TreeWalk. The walk
 * decides what is reached and which hard links repeat; the visitors add up or filter what it
 * reports. Each call builds a new walk and visitor, so a file with several names counts once per
 * call, and again in a later call.
 */
#include "scan/disk_sizer.h"

#include "core/log_name.h"

#include "scan/link_collector.h"
#include "scan/tree_walk.h"

#include <algorithm>

namespace DiskSizer {

namespace {

// st_blocks is in 512-byte units whatever the file system's block size: 8 blocks are 4096 bytes. A
// sparse file can therefore count less than its length.
qint64 allocated(const struct stat& status) {
    return qint64(status.st_blocks) * 512;
}

// Sums a tree and lists its files with several names, in the same walk.
class Summer final : public TreeWalk::Visitor {
public:
    void visit(const TreeWalk&, const TreeWalk::Entry& entry) override {
        const qint64 size = allocated(entry.status);
        bytes += size;
        newest = std::max<Timestamp>(newest, entry.status.st_mtim.tv_sec);
        links_.visit(entry, size);
    }
    // Later names of a file add no bytes; they only raise the count of its names seen inside.
    void revisit(const TreeWalk&, const TreeWalk::Entry& entry) override { links_.revisit(entry); }
    HardLinks links() const { return links_.links(); }

    qint64 bytes = 0;
    Timestamp newest = 0;

private:
    LinkCollector links_;
};

// Setting bit 0x20 lower-cases a letter: 'L' is 0x4C and becomes 0x6C. Names under three bytes
// never enter the loop.
bool containsLog(const char* name, std::size_t length) {
    // Only ASCII letters lower-case to "l", "o" and "g", so a byte-wise comparison is exact and
    // works for names that are not UTF-8.
    for (std::size_t i = 0; i + 3 <= length; ++i)
        if ((name[i] | 0x20) == 'l' && (name[i + 1] | 0x20) == 'o' && (name[i + 2] | 0x20) == 'g')
            return true;
    return false;
}

class LargeFileCollector final : public TreeWalk::Visitor {
public:
    LargeFileCollector(qint64 minimumBytes, LogNames names, QList<ScanItem>& into)
        : minimumBytes_(minimumBytes), names_(names), into_(into) {}

    void visit(const TreeWalk& walk, const TreeWalk::Entry& entry) override {
        const qint64 size = allocated(entry.status);
        // Folders are reported here too, hence the S_ISREG test; both checks reject an entry
        // before its name has to be scanned.
        if (size < minimumBytes_ || !S_ISREG(entry.status.st_mode))
            return;
        if (names_ == LogNames::containing && !containsLog(entry.name, entry.nameLength))
            return;
        if (names_ == LogNames::logNamed &&
            !isLogName(QByteArrayView(entry.name, qsizetype(entry.nameLength))))
            return;
        ScanItem item;
        item.url = walk.pathOf(entry);
        item.displayName = QString::fromUtf8(entry.name, qsizetype(entry.nameLength));
        item.size = size;
        if (entry.link >= 0) // the walk visits each file once, so its other names lie elsewhere
            item.links = HardLinks::fromRecords(
                {{{quint64(entry.status.st_ino), size, qint32(entry.status.st_dev),
                   quint32(entry.status.st_nlink)},
                  1}});
        item.modified = entry.status.st_mtim.tv_sec;
        item.category = CleanupCategory::logs;
        item.risk = Risk::safe;
        item.kind = ScanItem::Kind::path;
        item.note =
            QStringLiteral("Quit or restart the program that writes it so the space is released");
        into_.append(std::move(item));
    }

private:
    qint64 minimumBytes_;
    LogNames names_;
    QList<ScanItem>& into_;
};

} // namespace

Measurement measure(const FilePath& path, const QSet<QByteArray>& skipNames) {
    Summer summer;
    // TreeWalk keeps a pointer to skipNames, not a copy. The temporary walk ends with this
    // statement, so the set outlives it.
    TreeWalk(skipNames).run(path, summer);
    Measurement result;
    result.bytes = summer.bytes;
    result.links = summer.links();
    // Zero means nothing was reached or no time lies after the epoch, so the date stays unset.
    if (summer.newest >= 1)
        result.newest = summer.newest;
    return result;
}

void largeFiles(const FilePath& path, const QSet<QByteArray>& skipNames, qint64 minimumBytes,
                LogNames names, QList<ScanItem>& into) {
    LargeFileCollector collector(minimumBytes, names, into);
    TreeWalk(skipNames).run(path, collector);
}

} // namespace DiskSizer
