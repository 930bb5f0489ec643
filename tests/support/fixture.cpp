/*
 * Builds, ages, measures, compares and removes real file trees with direct POSIX calls, so that
 * tests can check the program against the disk itself. The builders create missing parent folders
 * first and report failure through their return value, which the calling test has to check. The
 * tree-wide operations hand small callbacks to nftw, with flags that choose whether a folder comes
 * before or after its contents and keep links from being followed. Digests and listings read the
 * disk independently, through readdir and lstat.
 */
#include "fixture.h"

#include "scan/disk_sizer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fixture {

// Grows the path one component at a time and calls mkdir on each prefix: "/t/a//b" makes /t, /t/a
// and /t/a/b.
bool makeDir(const FilePath& path) {
    QByteArray partial;
    const QList<QByteArray> parts = path.split('/');
    for (const QByteArray& part : parts) {
        // Splitting an absolute path gives an empty first part, which becomes the root "/"; later
        // empty parts come from doubled or trailing slashes and are skipped.
        if (part.isEmpty()) {
            if (partial.isEmpty())
                partial = "/";
            continue;
        }
        if (!partial.endsWith('/'))
            partial += '/';
        partial += part;
        // EEXIST is the normal case for the upper folders. It also lets a link that already stands
        // in the path remain as it is.
        if (::mkdir(partial.constData(), 0755) != 0 && errno != EEXIST) {
            qWarning("mkdir %s failed: %s", partial.constData(), strerror(errno));
            return false;
        }
    }
    return true;
}

static bool makeParent(const FilePath& path) {
    // A slash at index 0 or no slash at all means the parent is the root or the working folder, so
    // there is nothing to create.
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 || makeDir(path.left(slash));
}

bool writeFile(const FilePath& path, const QByteArray& content) {
    if (!makeParent(path))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    // One write may take fewer bytes than asked, so the loop goes on from what was really written.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, content.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += n;
    }
    // Some filesystems report a failed write only at close, so its result counts too.
    return ::close(fd) == 0;
}

bool makeFile(const FilePath& path, qint64 bytes) {
    if (!makeParent(path))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // Real data goes out in blocks of 65536 bytes: a file of 100000 bytes takes one full block and
    // then 34464 bytes. With zero bytes the loop is skipped and an empty file remains.
    static const QByteArray block(1 << 16, 'x');
    qint64 left = bytes;
    while (left > 0) {
        const ssize_t n = ::write(fd, block.constData(), std::min<qint64>(left, block.size()));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        left -= n;
    }
    return ::close(fd) == 0;
}

// The target is stored as given and need not exist, so dangling links can be made; an entry
// already at the link's path makes this fail.
bool makeSymlink(const FilePath& target, const FilePath& link) {
    return makeParent(link) && ::symlink(target.constData(), link.constData()) == 0;
}

bool setModified(const FilePath& path, Timestamp seconds) {
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                      {static_cast<time_t>(seconds), 0}};
    return ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {
// An nftw callback takes no argument of the caller's, so the time reaches touchEntry through this
// variable, which must be set before the walk starts. Being thread-local, it keeps walks on
// different threads apart.
thread_local Timestamp treeTime = 0;
int touchEntry(const char* path, const struct stat*, int, struct FTW*) {
    setModified(QByteArray(path), treeTime);
    return 0;
}
} // namespace

bool setModifiedTree(const FilePath& root, Timestamp seconds) {
    treeTime = seconds;
    return ::nftw(root.constData(), touchEntry, 64, FTW_PHYS | FTW_DEPTH) == 0;
}

namespace {
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    // A result other than zero stops the walk and becomes the result of nftw, so the first entry
    // that cannot go makes removeTree return false.
    return ::remove(path);
}

// A test may leave read-only folders behind; their entries can only go once they are writable.
int openFolder(const char* path, const struct stat* status, int type, struct FTW*) {
    // Only the owner's bits are added and the rest of the mode is kept: 0555 becomes 0755. The
    // mask drops the file type bits, which chmod does not take.
    if ((type == FTW_D || type == FTW_DNR) && (status->st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(path, (status->st_mode & 07777) | S_IRWXU);
    return 0;
}
} // namespace

bool removeTree(const FilePath& root) {
    struct stat st {};
    if (::lstat(root.constData(), &st) != 0)
        return errno == ENOENT;
    // chmod follows links, so the lstat above matters: a root that is a link skips this step, and
    // the mode of its target stays untouched.
    if (S_ISDIR(st.st_mode)) {
        ::chmod(root.constData(), 0755);
        ::nftw(root.constData(), openFolder, 32, FTW_PHYS);
    }
    // Folders can be removed only when empty, hence contents first. This walk alone decides the
    // result.
    return ::nftw(root.constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

QString writeScript(const FilePath& path, const QByteArray& body) {
    // writeFile leaves the mode without execute bits, so the script cannot be started until chmod
    // has run.
    if (!writeFile(path, "#!/bin/sh\n" + body + '\n') || ::chmod(path.constData(), 0755) != 0)
        return {};
    return QFile::decodeName(path);
}

QList<QByteArray> displayNames(const QList<ScanItem>& items) {
    QList<QByteArray> names;
    names.reserve(items.size());
    for (const ScanItem& item : items)
        names.append(item.displayName.toUtf8());
    return names;
}

qint64 allocatedBytes(const FilePath& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return -1;
    // On Linux st_blocks counts units of 512 bytes whatever the filesystem's own block size, so 8
    // blocks are 4096 bytes.
    return static_cast<qint64>(st.st_blocks) * 512;
}

qint64 duBytes(const FilePath& path) {
    QProcess du;
    du.start(QStringLiteral("/usr/bin/du"),
             {QStringLiteral("-sxB1"), QString::fromLocal8Bit(path)});
    if (!du.waitForFinished(600000) || du.exitCode() != 0)
        return -1;
    const QByteArray out = du.readAllStandardOutput();
    bool ok = false;
    // du prints the number, a tab and the path, as in "4096\t/t/a"; only the part before the first
    // tab is parsed, and output that is no number ends as -1.
    const qint64 value = out.split('\t').value(0).trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

bool isRoot() {
    return ::geteuid() == 0;
}

QList<QByteArray> readdirNames(const FilePath& folder) {
    QList<QByteArray> names;
    // A folder that cannot be opened gives the same empty list as an empty folder. The names keep
    // the order of readdir, unsorted.
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    return names;
}

namespace {
void digestInto(const FilePath& root, const QByteArray& relative,
                QMap<QByteArray, QByteArray>& out) {
    const FilePath path = relative == "." ? root : root + '/' + relative;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        // Covers a root that does not exist as well as an entry that vanished after its folder was
        // listed.
        out.insert(relative, "missing");
        return;
    }
    // The octal mode includes the type bits: a plain file with mode 0644 starts its entry with
    // "100644".
    QByteArray entry = QByteArray::number(st.st_mode, 8);
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        // readlink does not end the target with a zero byte, so the length it returns has to be
        // passed on.
        entry += " link " + QByteArray(target, n > 0 ? n : 0);
    } else if (S_ISREG(st.st_mode)) {
        QFile file(QFile::decodeName(path));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        entry += " file " + hash.result().toHex();
    } else if (S_ISDIR(st.st_mode)) {
        entry += " dir";
        if (DIR* dir = ::opendir(path.constData())) {
            // The names are collected and the folder closed before the recursion, so a deep tree
            // does not hold one descriptor open per level.
            QList<QByteArray> names;
            while (dirent* e = ::readdir(dir)) {
                const QByteArray name(e->d_name);
                if (name != "." && name != "..")
                    names.append(name);
            }
            ::closedir(dir);
            for (const QByteArray& name : names)
                digestInto(root, relative == "." ? name : relative + '/' + name, out);
        }
    }
    out.insert(relative, entry);
}
} // namespace

QMap<QByteArray, QByteArray> treeDigest(const FilePath& root) {
    QMap<QByteArray, QByteArray> out;
    digestInto(root, ".", out);
    return out;
}

ScanItem measuredItem(const FilePath& path, CleanupCategory category) {
    const DiskSizer::Measurement size = DiskSizer::measure(path);
    ScanItem item{path,       QString::fromUtf8(lastComponent(path)),
                  size.bytes, size.newest,
                  category,   Risk::safe};
    item.links = size.links;
    item.seen = seenEntryAt(path);
    return item;
}

} // namespace Fixture
