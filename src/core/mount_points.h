#pragma once

#include "core/scan_item.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <sys/stat.h>

// Mount points are told apart by mount id: a bind mount of the same file system keeps the
// device number, so comparing devices alone walks straight into it.
namespace MountPoints {

// fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW | flags) that also reads the id of the mount
// the entry lies on; with AT_EMPTY_PATH and an empty name, dirFd itself. Costs the same one
// system call. Answers 0 or the error number.
int statEntry(int dirFd, const char* name, int flags, struct stat& status, std::uint64_t& mountId);

// The id of the mount holding the entry, links not followed; nothing when it cannot be read.
std::optional<std::uint64_t> mountIdOf(int dirFd, const char* name = "");

// Is the entry the root of a mount (something is mounted on it)? Links are not followed.
bool isMountRoot(int dirFd, const char* name);

// Is anything mounted at `realPath` or anywhere below it? `realPath` must be free of links and
// "..", as the mount table lists real paths. False when the table cannot be read.
bool anyAtOrBelow(const FilePath& realPath);

// The mount points strictly below `realPath` (a real path, as for anyAtOrBelow), in the order
// of the mount table; empty when the table cannot be read.
QList<FilePath> below(const FilePath& realPath);

// A mount-point field of /proc/self/mountinfo with its octal escapes (\040 and the like) decoded.
FilePath decodedField(const QByteArray& field);

} // namespace MountPoints
