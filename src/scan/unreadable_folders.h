#pragma once

#include "scan/disk_sizer.h"

#include <QByteArray>
#include <QHash>

#include <functional>

#include <sys/types.h>

// The folders a scan could not read travel with the thread that runs a unit, the way its
// cancellation does: the driver opens a scope around each unit, and walks and listings deep
// below note every folder they were refused. Outside a scope nothing is kept. Folders are kept
// by identity, so one met by two walks counts once, each with the path it was first met at.
using UnreadableFolders = QHash<DiskSizer::Inode, QByteArray>;

class UnreadableScope {
public:
    UnreadableScope();
    ~UnreadableScope();
    UnreadableScope(const UnreadableScope&) = delete;
    UnreadableScope& operator=(const UnreadableScope&) = delete;

    const UnreadableFolders& folders() const { return folders_; }
    UnreadableFolders take() { return std::move(folders_); }

private:
    UnreadableScope* previous_;
    UnreadableFolders folders_;

    friend void noteUnreadableFolder(dev_t device, ino_t inode, const QByteArray& path);
};

// A folder that exists but could not be opened or listed, and where it was met.
void noteUnreadableFolder(dev_t device, ino_t inode, const QByteArray& path);
// The same for a folder known by path; nothing when the path cannot be stat'ed either.
void noteUnreadableFolder(const QByteArray& path);

// Whether a failed open or listing of a folder that was just seen means it cannot be read, not
// that it vanished or was replaced by something else meanwhile.
bool isReadRefusal(int error);

// Runs `work` and answers whether it read every folder it met. The folders it could not read
// still count in the caller's scope.
bool readsEveryFolder(const std::function<void()>& work);
