#pragma once

#include <QByteArray>

// Removes the entry `name` of the open folder `parentFd` and, when it is a folder, everything
// inside it. A symbolic link is removed as a link and never followed, at any depth, and every
// step works relative to an open folder, so a folder swapped for a link mid-way cannot lead the
// removal outside the tree. A folder something is mounted on (the item itself included) is never
// entered: it counts as an error (EXDEV) and stays as it is. Goes on past entries it cannot remove,
// like rm -r, and answers the first error number, or 0 when everything is gone.
//
// A folder of the tree (the item itself included, never `parentFd`) that we own but may not
// list, search or write is given those permissions for its owner just before its entries go:
// tools such as Go's module cache make their folders read-only on purpose, and removing the
// tree is what the owner asked for. Folders of other owners are left as they are.
int removeTree(int parentFd, const QByteArray& name);

// Adds `bits` to the owner's permissions of the folder `name` in the open folder `parentFd`,
// provided it is a folder (not a link, nothing mounted on it) that the effective user owns.
// Answers whether the folder has those bits now.
bool grantOwnerAccess(int parentFd, const QByteArray& name, unsigned bits);
