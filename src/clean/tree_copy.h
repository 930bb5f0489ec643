#pragma once

#include <QByteArray>

// Copies the entry `name` of the open folder `fromFd` to the new entry `toName` of the open
// folder `toFd`: folders, files, symbolic links as links, other special files, with their
// permission bits and times (and owners when running as the administrator); files hard-linked
// to each other inside the tree stay linked. Nothing is followed and nothing is overwritten: the
// copy fails with EEXIST when `toName` is taken. Answers 0, or the first error number; after a
// failure whatever part of the copy was made is removed again, and the source is never changed.
int copyTree(int fromFd, const QByteArray& name, int toFd, const QByteArray& toName);
