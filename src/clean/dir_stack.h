#pragma once

#include "core/unique_fd.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

// The open folders of a depth-first walk that never follows a symbolic link. Only the topmost
// few folders keep a descriptor, so a chain thousands of levels deep cannot run out of them; a
// folder whose descriptor was closed is re-opened through ".." of its child on the way back and
// must still be the same folder (device and inode), else the walk stops. Bound to one mount, it
// never enters a folder something is mounted on.
class DirStack {
public:
    struct Entry {
        QByteArray name;
        unsigned char type; // DT_DIR, DT_REG, ... or DT_UNKNOWN
    };

    struct Frame {
        UniqueFd fd; // invalid while closed
        struct stat status;
        std::uint64_t mountId = 0;
        QByteArray name; // the name in the folder below it on the stack
        std::vector<Entry> entries;
        std::size_t next = 0;
    };

    // With `listEntries`, each pushed folder's entries are read at once ("." and ".." left out).
    explicit DirStack(bool listEntries);

    // From now on, push refuses a folder on any other mount with EXDEV, before reading it.
    void stayOnMount(std::uint64_t mountId) { mountId_ = mountId; }
    // Binds the stack to the mount of the open folder `fd`; answers 0 or the error number.
    int stayOnMountOf(int fd);

    // Opens the folder `name` inside the folder `parentFd`, without following a link: a link or
    // a file gives ELOOP or ENOTDIR, a folder on another mount EXDEV. Answers 0 or the error
    // number.
    int push(int parentFd, const QByteArray& name);
    // Leaves the top folder; answers 0, or an error number when the folder now on top could not
    // be opened again as the same folder (the walk must stop then).
    int pop();

    bool empty() const { return frames_.empty(); }
    std::size_t depth() const { return frames_.size(); }
    Frame& top() { return frames_.back(); }

private:
    bool listEntries_;
    std::optional<std::uint64_t> mountId_;
    std::vector<Frame> frames_;
};
