#include "clean/dir_stack.h"

#include "clean/changed_midway.h"
#include "core/folder_listing.h"
#include "core/mount_points.h"

#include <cerrno>
#include <fcntl.h>

namespace {

// Descriptors kept open at once, counted from the top of the stack.
constexpr std::size_t openFrames = 16;

int openFolder(int parentFd, const char* name) {
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int readEntries(int fd, std::vector<DirStack::Entry>& entries) {
    // The walks that use the stack open every child without following links anyway, so a
    // type the file system leaves unknown is not looked up here.
    FolderListing listing({.resolveTypes = false});
    const int error = listing.read(fd);
    if (error != 0)
        return error;
    entries.reserve(std::size_t(listing.size()));
    for (qsizetype i = 0; i < listing.size(); ++i)
        entries.push_back({listing.name(i), listing.type(i)});
    return 0;
}

} // namespace

DirStack::DirStack(bool listEntries) : listEntries_(listEntries) {}

int DirStack::stayOnMountOf(int fd) {
    struct stat status {};
    std::uint64_t mountId = 0;
    if (const int error = MountPoints::statEntry(fd, "", AT_EMPTY_PATH, status, mountId))
        return error;
    stayOnMount(mountId);
    return 0;
}

int DirStack::push(int parentFd, const QByteArray& name) {
    Frame frame;
    frame.fd.reset(openFolder(parentFd, name.constData()));
    if (!frame.fd)
        return errno;
    if (const int error =
            MountPoints::statEntry(frame.fd.get(), "", AT_EMPTY_PATH, frame.status, frame.mountId))
        return error;
    if (mountId_ && frame.mountId != *mountId_)
        return EXDEV; // something is mounted here; what lies inside is not part of the tree
    frame.name = name;
    if (listEntries_) {
        if (const int error = readEntries(frame.fd.get(), frame.entries))
            return error;
    }
    frames_.push_back(std::move(frame));
    if (frames_.size() > openFrames)
        frames_[frames_.size() - 1 - openFrames].fd.reset();
    return 0;
}

int DirStack::pop() {
    Frame child = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty() || frames_.back().fd)
        return 0;
    Frame& parent = frames_.back();
    parent.fd.reset(openFolder(child.fd.get(), ".."));
    if (!parent.fd)
        return errno;
    struct stat status {};
    if (::fstat(parent.fd.get(), &status) != 0)
        return errno;
    if (status.st_dev != parent.status.st_dev || status.st_ino != parent.status.st_ino) {
        parent.fd.reset();
        return changedMidwayError;
    }
    return 0;
}
