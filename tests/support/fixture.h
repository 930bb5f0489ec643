#pragma once

#include "core/scan_item.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Small helpers for building fixture trees in temporary folders. Paths are bytes, like the
// engine's. Each helper fails the running test (QVERIFY) on error and returns false.
namespace Fixture {

// Creates the folder and its missing parents.
bool makeDir(const FilePath& path);
// A file of `bytes` bytes really allocated on disk (written, not sparse); parents created.
bool makeFile(const FilePath& path, qint64 bytes = 0);
// A file with exactly this content; parents created.
bool writeFile(const FilePath& path, const QByteArray& content);
bool makeSymlink(const FilePath& target, const FilePath& link);
// Sets the modification (and access) time of the path itself, links not followed.
bool setModified(const FilePath& path, Timestamp seconds);
// Sets the time of every entry of a tree, deepest first, so folder times stick.
bool setModifiedTree(const FilePath& root, Timestamp seconds);
// Removes the tree, links not followed; the root's own mode is reset first, for tests that lock
// it. A root that does not exist counts as removed.
bool removeTree(const FilePath& root);
// An executable shell script with this body, standing in for a tool; its path, empty on failure.
QString writeScript(const FilePath& path, const QByteArray& body);
// The items' display names, in the items' order.
QList<QByteArray> displayNames(const QList<ScanItem>& items);
// Allocated bytes of one path (lstat blocks * 512).
qint64 allocatedBytes(const FilePath& path);
// What `du -sxB1` prints for the path; -1 when du fails.
qint64 duBytes(const FilePath& path);
// The path measured the way the rules measure it, as a safe item of `category`, with the entry
// the scan would have seen there.
ScanItem measuredItem(const FilePath& path, CleanupCategory category);
bool isRoot();
// A folder's children as readdir lists them, "." and ".." left out; an independent check of
// the program's own folder reading.
QList<QByteArray> readdirNames(const FilePath& folder);
// Every entry below `root` (and root itself as "."): relative path -> type, mode, and content
// hash or link target. Two equal digests mean byte-identical trees.
QMap<QByteArray, QByteArray> treeDigest(const FilePath& root);

} // namespace Fixture
