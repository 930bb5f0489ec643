#include "scan/unreadable_folders.h"

#include <cerrno>
#include <sys/stat.h>

namespace {
thread_local UnreadableScope* current = nullptr;
}

UnreadableScope::UnreadableScope() : previous_(current) {
    current = this;
}

UnreadableScope::~UnreadableScope() {
    current = previous_;
}

void noteUnreadableFolder(dev_t device, ino_t inode, const QByteArray& path) {
    const DiskSizer::Inode folder{qint32(device), quint64(inode)};
    if (current && !current->folders_.contains(folder))
        current->folders_.insert(folder, path);
}

void noteUnreadableFolder(const QByteArray& path) {
    struct stat status {};
    if (current && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        noteUnreadableFolder(status.st_dev, status.st_ino, path);
}

bool isReadRefusal(int error) {
    return error != ENOENT && error != ENOTDIR && error != ELOOP;
}

bool readsEveryFolder(const std::function<void()>& work) {
    QSet<DiskSizer::Inode> met;
    {
        UnreadableScope scope;
        work();
        met = scope.take();
    }
    for (const DiskSizer::Inode& folder : std::as_const(met))
        noteUnreadableFolder(dev_t(folder.dev), ino_t(folder.ino));
    return met.isEmpty();
}
