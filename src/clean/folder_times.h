#pragma once

#include <sys/stat.h>

// Puts a folder's access and modification times back as they were when this was made, once it
// goes out of scope. Taking an item out of a folder, or putting one back, changes the folder's
// times; the scan reads a project's idleness from them, so an undone clean would otherwise make
// an idle project look freshly used. Best effort: times that cannot be read or set stay as the
// system leaves them.
class KeptFolderTimes {
public:
    explicit KeptFolderTimes(int folderFd);
    ~KeptFolderTimes();
    KeptFolderTimes(const KeptFolderTimes&) = delete;
    KeptFolderTimes& operator=(const KeptFolderTimes&) = delete;

private:
    int fd_;
    bool known_ = false;
    struct timespec times_[2]{};
};
