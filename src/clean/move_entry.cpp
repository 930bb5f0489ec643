/*
 * Moves an entry between two open folders without replacing what holds the new name. A rename is
 * tried first; only EXDEV leads on to a check, a copy and then the removal of the original, in
 * that order, so the original stays until its copy is complete.
 */
#include "clean/move_entry.h"

#include "clean/removable.h"
#include "clean/safe_remove.h"
#include "clean/tree_copy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

int renameNoReplace(int fromFd, const QByteArray& name, int toFd, const QByteArray& toName) {
    if (::renameat2(fromFd, name.constData(), toFd, toName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat status {};
    if (::fstatat(toFd, toName.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (::renameat(fromFd, name.constData(), toFd, toName.constData()) == 0)
        return 0;
    return errno;
}

MoveResult moveEntryReporting(int fromFd, const QByteArray& name, int toFd,
                              const QByteArray& toName) {
    const int renamed = renameNoReplace(fromFd, name, toFd, toName);
    if (renamed == 0)
        return {};
    // EXDEV also comes up between two mounts of one file system, so the copy is not limited to
    // different volumes.
    if (renamed != EXDEV)
        return {Failure::system(renamed)};
    // Asked before copying, so that a refusal leaves nothing at the destination.
    if (const int unremovable = checkRemovable(fromFd, name))
        return {Failure{OutcomeCode::notRemovable, unremovable}};
    if (const int copied = copyTree(fromFd, name, toFd, toName))
        return {Failure::system(copied)};
    // The copy is whole by now and stays; the flag tells the caller that the entry may exist in
    // both places.
    if (const int removed = removeTree(fromFd, name))
        return {Failure::system(removed), true};
    return {};
}

std::optional<Failure> moveEntry(int fromFd, const QByteArray& name, int toFd,
                                 const QByteArray& toName) {
    MoveResult result = moveEntryReporting(fromFd, name, toFd, toName);
    // The flag is set only together with an error, so the error can be read here.
    if (result.copiedWhole)
        return Failure{OutcomeCode::copiedBackPartly, result.error->errorNumber};
    return std::move(result.error);
}

int makeFolders(const QByteArray& path, unsigned mode) {
    struct stat status {};
    if (::stat(path.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = path.lastIndexOf('/');
    // With only /a present, /a/b/c recurses to /a, then makes b and c on the way back.
    if (slash > 0) {
        if (const int error = makeFolders(path.left(slash), mode))
            return error;
    }
    // EEXIST counts as success because another process may have made the folder since the stat.
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}
