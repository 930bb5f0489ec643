#include "scan/tree_walk.h"

#include "core/folder_records.h"
#include "core/mount_points.h"
#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Open folder descriptors per walk. Deeper folders close their far ancestors and reach them
// again through ".."; a dozen walks at once stay far below the usual descriptor limit.
constexpr std::size_t maxOpenFolders = 32;
// Free arena space offered to each getdents64 call.
constexpr std::size_t readChunk = 32 * 1024;
// Cancellation is asked once per this many entries: asking costs next to nothing beside a stat,
// and a cold disk can take a millisecond per entry.
constexpr quint64 pollInterval = 64;

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

TreeWalk::TreeWalk(const QSet<QByteArray>& skipNames) {
    setSkipNames(skipNames);
}

void TreeWalk::setSkipNames(const QSet<QByteArray>& skipNames) {
    skipNames_ = &skipNames;
    skipLengths_.reset();
    for (const QByteArray& name : skipNames)
        if (name.size() < qsizetype(skipLengths_.size()))
            skipLengths_.set(std::size_t(name.size()));
}

TreeWalk::~TreeWalk() {
    closeAll();
    std::free(arena_);
}

void TreeWalk::run(const FilePath& path, Visitor& visitor) {
    run(path, -1, visitor);
}

void TreeWalk::run(const FilePath& path, int openFolder, Visitor& visitor) {
    UniqueFd given(openFolder); // taken over: every early return below closes it
    start_ = trimmedPath(path);
    // A rule that measures folder after folder goes on calling after an abort; each call then
    // ends here.
    if (start_.isEmpty() || isCancelled())
        return;
    struct stat status {};
    std::uint64_t startMount = 0;
    const bool found =
        (given ? MountPoints::statEntry(given.get(), "", AT_EMPTY_PATH, status, startMount) == 0
               : MountPoints::statEntry(AT_FDCWD, start_.constData(), 0, status, startMount) == 0);
    if (!found)
        return;
    if (!started_) {
        started_ = true;
        firstDevice_ = status.st_dev;
        firstMount_ = startMount;
    }
    const FilePath startName = lastComponent(start_);
    Entry start{startName.constData(), std::size_t(startName.size()), status, 0};
    if (!S_ISDIR(status.st_mode)) {
        given.reset();
        visitFile(start, visitor);
        return;
    }
    visitor.visit(*this, start);
    if (status.st_dev != firstDevice_ || startMount != firstMount_)
        return;

    UniqueFd fd = std::move(given);
    if (fd) {
        // Listed before by its owner: read it again from the start.
        if (::lseek(fd.get(), 0, SEEK_SET) != 0)
            return;
    } else {
        fd.reset(::open(start_.constData(), folderFlags));
        if (!fd) {
            if (isReadRefusal(errno))
                noteUnreadableFolder(status.st_dev, status.st_ino, start_);
            return;
        }
        struct stat opened {};
        std::uint64_t openedMount = 0;
        if (MountPoints::statEntry(fd.get(), "", AT_EMPTY_PATH, opened, openedMount) != 0 ||
            opened.st_dev != status.st_dev || opened.st_ino != status.st_ino ||
            openedMount != startMount)
            return; // replaced between the two calls; it is not the folder that was counted
    }
    const dev_t startDevice = status.st_dev;
    path_ = start_;
    frames_.push_back({std::move(fd), status.st_dev, status.st_ino, 0, 0, 0, path_.size()});
    firstOpen_ = 0;
    readEntries(frames_.back());

    quint64 count = 1;
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        FolderRecords::Record record;
        if (!FolderRecords::next(arena_, frame.next, frame.end, record)) {
            if (!leave())
                break;
            continue;
        }
        if (++count % pollInterval == 0 && isCancelled())
            break;
        const char* name = record.name;
        const std::size_t length = record.nameLength;
        if (isSkipped(name, length)) {
            visitor.skipped(*this, name, length, record.type, int(frames_.size()));
            continue;
        }
        struct stat child {};
        std::uint64_t childMount = 0;
        if (const int error = MountPoints::statEntry(frame.fd.get(), name, 0, child, childMount)) {
            // A folder that can be listed but not searched hides what its entries are.
            if (isReadRefusal(error))
                noteUnreadableFolder(frame.dev, frame.ino, path_.left(frame.pathLength));
            continue; // vanished or unreadable: it adds nothing
        }
        Entry entry{name, length, child, int(frames_.size())};
        if (!S_ISDIR(child.st_mode)) {
            visitFile(entry, visitor);
            continue;
        }
        if (child.st_dev == startDevice && isAncestor(child.st_dev, child.st_ino))
            continue; // a bind mount of an ancestor; walking it would never end
        if (child.st_dev != startDevice || childMount != startMount) {
            // A mount point, also one of this same file system: its own blocks, nothing below.
            visitor.visit(*this, entry);
            continue;
        }
        visitor.visit(*this, entry);
        enter(frame.fd.get(), child, name, length); // invalidates `frame` and `name`
    }
    closeAll();
}

FilePath TreeWalk::pathOf(const Entry& entry) const {
    if (entry.depth == 0)
        return start_;
    return childPath(entry.name, entry.nameLength);
}

FilePath TreeWalk::childPath(const char* name, std::size_t length) const {
    FilePath full;
    full.reserve(path_.size() + 1 + qsizetype(length));
    full = path_;
    if (!full.endsWith('/'))
        full += '/';
    full.append(name, qsizetype(length));
    return full;
}

bool TreeWalk::isSkipped(const char* name, std::size_t length) const {
    if (length >= skipLengths_.size() || !skipLengths_.test(length))
        return false;
    return skipNames_->contains(QByteArray::fromRawData(name, qsizetype(length)));
}

bool TreeWalk::isAncestor(dev_t dev, ino_t ino) const {
    return std::any_of(frames_.rbegin(), frames_.rend(),
                       [&](const Frame& f) { return f.ino == ino && f.dev == dev; });
}

bool TreeWalk::linkSeenBefore(Entry& entry) {
    if (entry.status.st_nlink < 2)
        return false;
    // Everything but folders lies on the start's device, so the narrow device number is exact.
    const DiskSizer::Inode key{qint32(entry.status.st_dev), quint64(entry.status.st_ino)};
    const qint64 count = links_.size();
    qint64& link = links_[key]; // one lookup for both answers
    if (links_.size() == count) {
        entry.link = link;
        return true;
    }
    link = count;
    entry.link = link;
    return false;
}

void TreeWalk::visitFile(Entry& entry, Visitor& visitor) {
    if (linkSeenBefore(entry))
        visitor.revisit(*this, entry);
    else
        visitor.visit(*this, entry);
}

bool TreeWalk::enter(int parentFd, const struct stat& status, const char* name,
                     std::size_t length) {
    UniqueFd fd(::openat(parentFd, name, folderFlags));
    if (!fd) {
        // Unreadable: its own blocks were counted, its contents are left out.
        if (isReadRefusal(errno)) {
            FilePath refused = path_;
            if (!refused.endsWith('/'))
                refused += '/';
            refused.append(name, qsizetype(length));
            noteUnreadableFolder(status.st_dev, status.st_ino, refused);
        }
        return false;
    }
    if (!path_.endsWith('/'))
        path_ += '/';
    path_.append(name, qsizetype(length));
    frames_.push_back(
        {std::move(fd), status.st_dev, status.st_ino, arenaUsed_, 0, 0, path_.size()});
    readEntries(frames_.back());
    if (frames_.size() - firstOpen_ > maxOpenFolders) {
        frames_[firstOpen_].fd.reset();
        ++firstOpen_;
    }
    return true;
}

bool TreeWalk::leave() {
    const Frame child = std::move(frames_.back());
    frames_.pop_back();
    arenaUsed_ = child.begin;
    if (frames_.empty())
        return false;
    Frame& parent = frames_.back();
    path_.truncate(parent.pathLength);
    if (!parent.fd) {
        UniqueFd fd(::openat(child.fd.get(), "..", folderFlags));
        struct stat status {};
        if (!fd || ::fstat(fd.get(), &status) != 0 || status.st_dev != parent.dev ||
            status.st_ino != parent.ino) {
            // The folder was moved while we were below it; its remaining entries cannot be
            // reached safely, so the walk ends with what it has.
            return false;
        }
        parent.fd = std::move(fd);
        firstOpen_ = frames_.size() - 1;
    }
    return true;
}

void TreeWalk::readEntries(Frame& frame) {
    frame.begin = arenaUsed_;
    while (reserve(readChunk)) {
        const FolderRecords::ReadResult got =
            FolderRecords::read(frame.fd.get(), arena_ + arenaUsed_, arenaCapacity_ - arenaUsed_);
        if (got.error != 0)
            noteUnreadableFolder(frame.dev, frame.ino, path_.left(frame.pathLength));
        if (got.bytes == 0)
            break;
        arenaUsed_ += got.bytes;
        // A folder of a million entries takes a while to read.
        if (isCancelled())
            break;
    }
    frame.next = frame.begin;
    frame.end = arenaUsed_;
}

bool TreeWalk::reserve(std::size_t bytes) {
    if (arenaCapacity_ - arenaUsed_ >= bytes)
        return true;
    const std::size_t capacity =
        std::max({arenaCapacity_ * 2, arenaUsed_ + bytes, std::size_t(256 * 1024)});
    char* grown = static_cast<char*>(std::realloc(arena_, capacity));
    if (!grown)
        return false;
    arena_ = grown;
    arenaCapacity_ = capacity;
    return true;
}

void TreeWalk::closeAll() {
    frames_.clear();
    arenaUsed_ = 0;
}
