#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Moves the entry `name` of the open folder `fromFd` to the new entry `toName` of the open
// folder `toFd`, never replacing anything already there. Within one file system this is a
// rename. Across file systems the entry is copied whole first and the original removed only
// once the copy is complete; when the copy fails the original is untouched and the partial copy
// is gone. Nothing on success, else the one-line reason.
std::optional<QString> moveEntry(int fromFd, const QByteArray& name, int toFd,
                                 const QByteArray& toName);

// Renames without replacing; answers 0 or the error number (EXDEV across file systems).
int renameNoReplace(int fromFd, const QByteArray& name, int toFd, const QByteArray& toName);

// Creates the folder and any missing parents with `mode` (less the umask); 0 when it exists.
int makeFolders(const QByteArray& path, unsigned mode);
