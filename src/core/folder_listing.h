#pragma once

#include "core/scan_item.h"
#include "core/unique_fd.h"

#include <QByteArray>
#include <QByteArrayView>

#include <dirent.h>
#include <utility>
#include <vector>

// Whether opening a folder by path follows a link at its last step. Earlier steps are always
// followed, as every path lookup does.
enum class LastLink { refuse, follow };

// Opens the folder at `path` for reading (O_RDONLY | O_DIRECTORY | O_CLOEXEC, with O_NOFOLLOW
// unless `last` says follow); invalid with errno set when it cannot be.
UniqueFd openFolder(const FilePath& path, LastLink last);

// A folder's direct children, "." and ".." left out, in the order the file system lists them.
// The names share one buffer: a folder of a few hundred thousand files costs a few megabytes
// while it is read, not a string per file.
class FolderListing {
public:
    struct Options {
        // Children the file system gives no type for are looked up (links not followed), so
        // isDirectory and isLink can be trusted; off, their type stays DT_UNKNOWN.
        bool resolveTypes = true;
        // Asked once per buffer of records; true ends the listing with what was read so far.
        bool (*stop)() = nullptr;
    };

    FolderListing() = default;
    explicit FolderListing(Options options) : options_(options) {}
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Opens the folder at `path` (see openFolder) and lists it; the folder stays open until
    // the listing goes or takeFolder. Answers 0 or the error number of the open: like readdir,
    // a read that fails midway ends the listing with what it had.
    int read(const FilePath& path, LastLink last = LastLink::refuse);
    // Lists the open folder `fd` from where its reading stands; `fd` stays the caller's.
    // Answers 0 or the error number; the children read before an error are kept.
    int read(int fd);

    qsizetype size() const { return qsizetype(children_.size()); }
    QByteArrayView nameView(qsizetype i) const {
        const Child& child = children_[std::size_t(i)];
        return {names_.constData() + child.offset, qsizetype(child.length)};
    }
    QByteArray name(qsizetype i) const { return nameView(i).toByteArray(); }
    unsigned char type(qsizetype i) const { return children_[std::size_t(i)].type; }
    bool isDirectory(qsizetype i) const { return type(i) == DT_DIR; }
    bool isLink(qsizetype i) const { return type(i) == DT_LNK; }

    // The folder read(path) opened, for whoever reads it next: it need not be opened again.
    // -1 when there is none.
    int takeFolder() { return folder_.release(); }

private:
    struct Child {
        quint32 offset;
        quint32 length;
        unsigned char type;
    };

    Options options_;
    UniqueFd folder_;
    QByteArray names_;
    std::vector<Child> children_;
};
