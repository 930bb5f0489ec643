#pragma once

#include "core/unique_fd.h"
#include "scan/disk_sizer.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// The one tree walk behind DiskSizer: a physical, same-mount, pre-order walk that reads each
// folder with getdents64 and stats its entries with statx relative to the open folder, so path
// length never limits depth. Skip names, hard-link de-duplication, cycle detection, device and
// mount boundaries and cancellation polling are decided here; what an entry is worth is the
// visitor's business.
class TreeWalk {
public:
    struct Entry {
        const char* name; // the last component; the start's whole path at depth 0
        std::size_t nameLength;
        const struct stat& status;
        int depth;
        // For a file with several names: its place among such files in the order the walk first
        // met them; -1 for everything else.
        qint64 link = -1;
    };

    class Visitor {
    public:
        virtual void visit(const TreeWalk& walk, const Entry& entry) = 0;
        // An entry left out by its name, neither examined nor entered. `type` is the listing's
        // d_type: DT_UNKNOWN when the file system does not say.
        virtual void skipped(const TreeWalk& walk, const char* name, std::size_t length,
                             unsigned char type, int depth) {
            (void)walk, (void)name, (void)length, (void)type, (void)depth;
        }
        // Another name of a file already visited (`entry.link` says which); it adds no bytes.
        virtual void revisit(const TreeWalk&, const Entry&) {}

    protected:
        ~Visitor() = default;
    };

    explicit TreeWalk(const QSet<QByteArray>& skipNames);
    ~TreeWalk();
    TreeWalk(const TreeWalk&) = delete;
    TreeWalk& operator=(const TreeWalk&) = delete;

    // Walks `path` (one trailing "/" dropped) and hands every counted entry to `visitor`, in the
    // order the file system lists them. Returns quietly on anything it cannot read. Later runs
    // of the same object continue one measurement: the hard-link set is kept (a file met again
    // in a later run is a revisit), and a start on another device or mount than the first
    // run's counts its own blocks only, the way a mount point met inside a walk does.
    void run(const FilePath& path, Visitor& visitor);
    // The same from a folder already open (read-only, O_DIRECTORY) at `path`, which the walk
    // takes over and closes: the folder is neither opened nor looked up by path again.
    void run(const FilePath& path, int openFolder, Visitor& visitor);

    // The names left out from the next run on; the set must outlive the walk.
    void setSkipNames(const QSet<QByteArray>& skipNames);

    // The full path of an entry being visited.
    FilePath pathOf(const Entry& entry) const;
    // The full path of a child of the folder being listed (an entry being visited or skipped).
    FilePath childPath(const char* name, std::size_t length) const;

private:
    struct Frame {
        UniqueFd fd; // closed (invalid) while far below, to keep descriptors bounded on deep trees
        dev_t dev;   // identity, for cycles and for checking a re-opened ".."
        ino_t ino;
        std::size_t begin; // the folder's getdents64 records in the arena: [begin, end)
        std::size_t next;  // the record to visit next
        std::size_t end;
        qsizetype pathLength; // length of path_ for this folder
    };

    bool isSkipped(const char* name, std::size_t length) const;
    bool isAncestor(dev_t dev, ino_t ino) const;
    // Sets `entry.link`; true when the file was met before.
    bool linkSeenBefore(Entry& entry);
    // Hands a non-folder to the visitor, once per file.
    void visitFile(Entry& entry, Visitor& visitor);
    bool enter(int fd, const struct stat& status, const char* name, std::size_t length);
    bool leave();
    void readEntries(Frame& frame);
    bool reserve(std::size_t bytes);
    void closeAll();

    const QSet<QByteArray>* skipNames_;
    std::bitset<256> skipLengths_;          // byte lengths of the skip names; names are < 256 bytes
    QHash<DiskSizer::Inode, qint64> links_; // files with several names, by first sighting
    std::vector<Frame> frames_;
    std::size_t firstOpen_ = 0; // frames below this index have their descriptor closed
    char* arena_ = nullptr;     // raw getdents64 records of every folder on the stack
    std::size_t arenaUsed_ = 0;
    std::size_t arenaCapacity_ = 0;
    FilePath path_; // the path of the folder on top of the stack
    FilePath start_;
    bool started_ = false; // a first run fixed the device and mount below
    dev_t firstDevice_ = 0;
    std::uint64_t firstMount_ = 0;
};
