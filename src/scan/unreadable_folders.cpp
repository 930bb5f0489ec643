/*
 * Scopes nest per thread through previous_: a note lands in the innermost one alone, and reaches
 * an outer scope only when handed on, as readsEveryFolder does.
 */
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
    // QHash::insert replaces an existing value, so without this check a later path would overwrite
    // the first.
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
    UnreadableFolders met;
    {
        UnreadableScope scope;
        work();
        met = scope.take();
    }
    // Runs after the inner scope has closed; inside the block these notes would not reach the
    // caller's scope.
    for (auto it = met.cbegin(); it != met.cend(); ++it)
        noteUnreadableFolder(dev_t(it.key().dev), ino_t(it.key().ino), it.value());
    return met.isEmpty();
}
