#pragma once

#include <QByteArray>

// Removes the entry `name` of the open folder `parentFd` and, when it is a folder, everything
// inside it. A symbolic link is removed as a link and never followed, at any depth, and every
// step works relative to an open folder, so a folder swapped for a link mid-way cannot lead the
// removal outside the tree. A folder something is mounted on (the item itself included) is never
// entered: it counts as an error (EXDEV) and stays as it is. Goes on past entries it cannot remove,
// like rm -r, and answers the first error number, or 0 when everything is gone.
//
// With `makeWritable`, folders of the tree that lack owner write or search permission get it
// first; meant for trees we made ourselves (a partial copy), not for the user's items.
int removeTree(int parentFd, const QByteArray& name, bool makeWritable = false);
