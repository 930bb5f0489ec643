#pragma once

#include <QByteArray>

// Could we remove the entry `name` of the open folder `parentFd` with everything inside it?
// Asked before a delete removes anything and before a move across volumes copies anything, so
// that a tree which cannot go entirely is not left half in place. Every folder of the tree must
// let us list, search and write it, or be ours (removeTree then gives us that access), and its
// parent must let us write it; nothing may be immutable or append-only; a folder with the
// sticky bit must not hold someone else's entries unless it is ours (the administrator passes);
// nothing may be mounted inside. Links are not followed. Answers 0, or the error number removing
// would meet.
int checkRemovable(int parentFd, const QByteArray& name);
