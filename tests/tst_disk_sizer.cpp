/*
 * Builds real trees in temporary folders and compares what measure returns with figures the
 * Fixture helpers take from the same tree, so few expected sizes are written as constants. The
 * helpers in the unnamed namespaces create awkward trees and own what must be undone: Scratch
 * deletes, Mount unmounts, scope guards restore limits of access or shorten deep chains. A failed
 * QVERIFY or QCOMPARE returns from the slot at once, so clean-up has to sit in destructors, and
 * Scratch is declared first so that it is destroyed last. Later cases check which files largeFiles
 * lists, what a listed ScanItem holds, and how isLogName judges a bare name.
 */
#include "core/log_name.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "scan/unreadable_folders.h"
#include "support/fixture.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using DiskSizer::measure;

namespace {

// A sparse file: `length` bytes long with one written block at the end.
bool makeSparse(const FilePath& path, qint64 length) {
    // O_TRUNC drops any earlier content, so no blocks from an older file of the same name can blur
    // the sparse layout.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // One byte at offset length - 1 sets the length and leaves a hole before it: for 64 << 20 the
    // write lands at 67108863 and the file is 67108864 bytes long. `length` must be at least 1, as
    // pwrite refuses a negative offset.
    const bool ok = ::pwrite(fd, "x", 1, length - 1) == 1;
    // The close stands first in the condition so the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && ok;
}

// A chain of `levels` folders named "d" below `root`, with a small file every 100 levels.
// Built relative to folder descriptors: its paths are far longer than PATH_MAX.
bool makeChain(const FilePath& root, int levels) {
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    // `fd` is the folder of the current level. A failed mkdirat or openat turns it into -1, which
    // ends the loop and makes the result false.
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        // Levels 0, 100, 200 and so on get a file, so a chain of 2000 levels holds 20 of them.
        if (level % 100 == 0) {
            const int file = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            if (file < 0 || ::write(file, "data", 4) != 4 || ::close(file) != 0)
                break;
        }
        // The child is opened while its parent is still open, because openat resolves "d" against
        // that descriptor. The parent is closed right after, so the depth of the chain never adds
        // up in open descriptors.
        const int next = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY) : -1;
        ::close(fd);
        fd = next;
    }
    return fd >= 0 && ::close(fd) == 0;
}

// Removes a chain made by makeChain by pulling each level up to the root, so no path grows
// long enough to defeat the temporary folder's own clean-up.
void removeChain(const FilePath& root) {
    // Each round shortens the chain by one level: root/d/d/d has its second "d" moved to
    // root/next, the emptied root/d is removed, and root/next becomes root/d again. Only names
    // directly below two open folders are used.
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0) {
        const int top = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        // No "d" left below the root means the chain is already gone.
        if (top < 0)
            break;
        ::unlinkat(top, "f", 0);
        // A rename moves the whole remaining subtree in one call, however deep it is. The detour
        // over "next" is needed because the name "d" is still taken in the root.
        const bool pulled = ::renameat(top, "d", fd, "next") == 0;
        ::close(top);
        ::unlinkat(fd, "d", AT_REMOVEDIR);
        // At the deepest folder there is no inner "d" to pull, so `pulled` is false. That folder
        // has just been removed, and the loop ends with nothing left over.
        if (!pulled || ::renameat(fd, "next", fd, "d") != 0)
            break;
    }
    if (fd >= 0)
        ::close(fd);
}

// Callback for nftw. remove() handles files and empty folders alike, and its non-zero result on
// failure stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A temporary folder removed by its bytes: QTemporaryDir cannot remove names that are not
// UTF-8.
class Scratch {
public:
    // FTW_DEPTH hands over a folder after its contents, when it is empty and can be removed.
    // FTW_PHYS reports links themselves, so the fixture link to "/" is deleted and not followed,
    // and FTW_MOUNT keeps the walk on one file system.
    ~Scratch() { ::nftw(path().constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT); }
    FilePath path() const { return QFile::encodeName(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// Waits for the program to end. QProcess::execute returns a negative value when it cannot start or
// crashes, so those cases read as false just like a non-zero exit code.
bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// Mounts something inside a fixture and always unmounts it again.
class Mount {
public:
    // The target is added as the last argument, after the options and the source. A failed mount
    // does not throw or fail the test by itself, so callers check mounted() before relying on it.
    explicit Mount(const QStringList& arguments, const FilePath& target) : target_(target) {
        mounted_ = run(QStringLiteral("/usr/bin/mount"),
                       arguments + QStringList{QString::fromLocal8Bit(target)});
    }
    // Does nothing unless the mount succeeded. If the plain umount is refused, for instance
    // because the folder is busy, the second call detaches it lazily, which takes it out of the
    // tree before Scratch starts deleting.
    ~Mount() {
        if (mounted_ && !run(QStringLiteral("/usr/bin/umount"), {QString::fromLocal8Bit(target_)}))
            run(QStringLiteral("/usr/bin/umount"),
                {QStringLiteral("-l"), QString::fromLocal8Bit(target_)});
    }
    bool mounted() const { return mounted_; }

private:
    FilePath target_;
    bool mounted_ = false;
};

// Chooses what buildTree adds to the common files. The values also travel through the test table
// as a column.
enum class Tree { hardLinks, sparse, symlinks, oddNames, empty, manyFiles };

// A small tree per case; every case shares a few ordinary files so totals are never trivial.
bool buildTree(const FilePath& root, Tree tree) {
    // Every step is chained through `ok`, so the first failure stops further building and reaches
    // the caller as false.
    bool ok = Fixture::makeFile(root + "/a/one.txt", 5000) &&
              Fixture::makeFile(root + "/a/b/two.bin", 70000) && Fixture::makeDir(root + "/c");
    switch (tree) {
    case Tree::hardLinks:
        // Three names for one 10 MiB file: a walk that counted each name would report about 20 MiB
        // too much.
        ok = ok && Fixture::makeFile(root + "/big", 10 << 20) &&
             ::link((root + "/big").constData(), (root + "/a/big-again").constData()) == 0 &&
             ::link((root + "/big").constData(), (root + "/c/big-third").constData()) == 0;
        break;
    case Tree::sparse:
        ok = ok && makeSparse(root + "/a/sparse.img", 64 << 20);
        break;
    case Tree::symlinks:
        // Following any of these would show: "to-a" would count a folder twice, "to-root" would
        // leave the tree, and the two loops never resolve. The dangling link's target is 308
        // bytes, too long for some file systems to keep inside the inode, so the link can take a
        // block of its own. A pipe could block a walker that opened it for reading.
        ok = ok && Fixture::makeSymlink("../a", root + "/c/to-a") &&
             Fixture::makeSymlink("/", root + "/c/to-root") &&
             Fixture::makeSymlink("missing-" + QByteArray(300, 'x'), root + "/dangling") &&
             Fixture::makeSymlink("loop-b", root + "/loop-a") &&
             Fixture::makeSymlink("loop-a", root + "/loop-b") &&
             ::mkfifo((root + "/a/pipe").constData(), 0644) == 0;
        break;
    case Tree::oddNames:
        // Names are bytes, not text. Here 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot
        // complete, and it names a folder, so the walk has to go through it to reach "inside". The
        // last name has 255 bytes, the Linux limit for one name.
        ok = ok && Fixture::makeFile(root + "/with\nnewline", 9000) &&
             Fixture::makeFile(root + "/ lead and trail ", 9000) &&
             Fixture::makeFile(root + "/bad-\xff\xfe-utf8", 9000) &&
             Fixture::makeFile(root + "/\xc3\x28/inside", 9000) &&
             Fixture::makeFile(root + "/" + QByteArray(255, 'n'), 9000);
        break;
    case Tree::empty:
        break;
    case Tree::manyFiles:
        // Of the 3000 files, the 429 whose index divides by 7 hold 100 bytes and the others are
        // empty, so entries with and without data blocks are mixed.
        for (int i = 0; ok && i < 3000; ++i)
            ok = Fixture::makeFile(root + "/c/f" + QByteArray::number(i), i % 7 == 0 ? 100 : 0);
        break;
    }
    return ok;
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot it is
// named after, which then runs once per row. The two mount cases skip themselves unless run as
// root.
class TestDiskSizer : public QObject {
    Q_OBJECT

private slots:
    void matchesDu_data();
    void matchesDu();
    void startingPoints();
    void skipNames_data();
    void skipNames();
    void newestDate_data();
    void newestDate();
    void deepChain();
    void unreadableFolder();
    void mountPointAndCycle();
    void bindMountOfTheSameFileSystem();
    void cancellation();
    void largeFiles_data();
    void largeFiles();
    void logNames_data();
    void logNames();
    void largeFileItem();
};

void TestDiskSizer::matchesDu_data() {
    QTest::addColumn<Tree>("tree");
    QTest::newRow("hard links count once") << Tree::hardLinks;
    QTest::newRow("sparse file by blocks") << Tree::sparse;
    QTest::newRow("links, loops and a pipe") << Tree::symlinks;
    QTest::newRow("odd names") << Tree::oddNames;
    QTest::newRow("few entries") << Tree::empty;
    QTest::newRow("past the poll interval") << Tree::manyFiles;
}

// Compares the walk with du on one tree per row. The second measurement adds a trailing slash,
// which must not change the total.
void TestDiskSizer::matchesDu() {
    QFETCH(Tree, tree);
    Scratch tmp;
    const FilePath root = tmp.path() + "/tree";
    QVERIFY(buildTree(root, tree));
    const qint64 du = Fixture::duBytes(root);
    // A missing start measures as 0 bytes, so a du of 0 could let a walk that found nothing pass.
    QVERIFY(du > 0);
    QCOMPARE(measure(root).bytes, du);
    QCOMPARE(measure(root + "/").bytes, du);
}

void TestDiskSizer::startingPoints() {
    Scratch tmp;
    const FilePath root = tmp.path();
    QVERIFY(Fixture::makeFile(root + "/big/file", 10 << 20));
    QVERIFY(::link((root + "/big/file").constData(), (root + "/second").constData()) == 0);
    QVERIFY(Fixture::makeSymlink(root + "/big", root + "/link"));
    // The date belongs to the inode, so setting it through "second" also changes it for big/file.
    QVERIFY(Fixture::setModified(root + "/second", 1600000000));

    // A file alone is its own size and date; each walk counts a hard-linked file again.
    const DiskSizer::Measurement file = measure(root + "/second");
    // The expected size is read through the other name of the same inode, which has the same
    // blocks.
    QCOMPARE(file.bytes, Fixture::allocatedBytes(root + "/big/file"));
    QCOMPARE(file.newest, std::optional<Timestamp>(1600000000));
    QCOMPARE(measure(root + "/big/file").bytes, file.bytes);

    // A link to a large folder is the link alone, with or without a trailing slash.
    QCOMPARE(measure(root + "/link").bytes, Fixture::allocatedBytes(root + "/link"));
    // The folder behind the link holds 10 MiB, so the 1 MiB bound fails if the target is counted,
    // independently of how the comparison value was taken.
    QVERIFY(measure(root + "/link").bytes < 1 << 20);

    // A start that does not exist gives 0 bytes and no date, as does the empty path for the bytes
    // below; the caller gets a plain result either way.
    const DiskSizer::Measurement nothing = measure(root + "/missing");
    QCOMPARE(nothing.bytes, 0);
    QVERIFY(!nothing.newest);
    QCOMPARE(measure(FilePath()).bytes, 0);
}

void TestDiskSizer::skipNames_data() {
    QTest::addColumn<QList<QByteArray>>("skip");
    QTest::addColumn<QList<QByteArray>>("leftOut"); // relative to the root

    QTest::newRow("nothing") << QList<QByteArray>{} << QList<QByteArray>{};
    QTest::newRow("folder at depth 1")
        << QList<QByteArray>{"node_modules"} << QList<QByteArray>{"node_modules"};
    // A skipped name applies at every depth and to any kind of entry: "cache" and "app/cache" are
    // folders, while "app/x/cache" is a file.
    QTest::newRow("everywhere below")
        << QList<QByteArray>{"cache"} << QList<QByteArray>{"cache", "app/cache", "app/x/cache"};
    // Matching is by exact bytes, so app/Notes.txt still counts.
    QTest::newRow("a file, exact case")
        << QList<QByteArray>{"notes.txt"} << QList<QByteArray>{"app/notes.txt"};
    // "cachf" differs from "cache" in the last byte and "Cache" in the first, so a comparison by
    // length or without regard to case would wrongly leave something out.
    QTest::newRow("same length, other name")
        << QList<QByteArray>{"cachf", "Cache"} << QList<QByteArray>{};
    // The start is never skipped by its own name: "root" is in the set, yet only node_modules is
    // missing from the total.
    QTest::newRow("the start's own name")
        << QList<QByteArray>{"root", "node_modules"} << QList<QByteArray>{"node_modules"};
}

void TestDiskSizer::skipNames() {
    QFETCH(QList<QByteArray>, skip);
    QFETCH(QList<QByteArray>, leftOut);
    Scratch tmp;
    const FilePath root = tmp.path() + "/root";
    for (const char* file : {"node_modules/pkg/index.js", "cache/blob", "app/cache/blob",
                             "app/x/cache", "app/notes.txt", "app/Notes.txt", "keep/file"})
        QVERIFY(Fixture::makeFile(root + "/" + file, 20000));

    // Starts from the whole tree and takes away each left-out path. This works because no path in
    // a row's list lies inside another, so nothing is subtracted twice.
    qint64 expected = Fixture::duBytes(root);
    for (const QByteArray& relative : leftOut)
        expected -= Fixture::duBytes(root + "/" + relative);
    const QSet<QByteArray> names(skip.begin(), skip.end());
    QCOMPARE(measure(root, names).bytes, expected);
}

// `older` dates the whole tree, `link` the symbolic link, and `inSkipped` a file inside the folder
// that the walk leaves out.
void TestDiskSizer::newestDate_data() {
    QTest::addColumn<Timestamp>("older");
    QTest::addColumn<Timestamp>("link");
    QTest::addColumn<Timestamp>("inSkipped");
    QTest::addColumn<std::optional<Timestamp>>("newest");

    QTest::newRow("link is newest")
        << Timestamp(1000) << Timestamp(5000) << Timestamp(0) << std::optional<Timestamp>(5000);
    QTest::newRow("skipped folder does not count")
        << Timestamp(1000) << Timestamp(2000) << Timestamp(9000) << std::optional<Timestamp>(2000);
    // A date of 0 counts as no date. The 9000 sits in the skipped folder, so the result stays
    // empty.
    QTest::newRow("nothing after the epoch")
        << Timestamp(0) << Timestamp(0) << Timestamp(9000) << std::optional<Timestamp>();
    QTest::newRow("before 1970") << Timestamp(-100) << Timestamp(-5) << Timestamp(0)
                                 << std::optional<Timestamp>();
    // The smallest value that is reported, one above the 0 that is not.
    QTest::newRow("one second is a date")
        << Timestamp(0) << Timestamp(1) << Timestamp(0) << std::optional<Timestamp>(1);
}

void TestDiskSizer::newestDate() {
    QFETCH(Timestamp, older);
    QFETCH(Timestamp, link);
    QFETCH(Timestamp, inSkipped);
    QFETCH(std::optional<Timestamp>, newest);
    Scratch tmp;
    const FilePath root = tmp.path() + "/root";
    QVERIFY(Fixture::makeFile(root + "/dir/file", 100));
    QVERIFY(Fixture::makeFile(root + "/skipped/file", 100));
    QVERIFY(Fixture::makeSymlink("dir/file", root + "/link"));
    // The whole tree is dated first and the two exceptions afterwards; the other way round they
    // would be overwritten. All of it follows the creation of files, which itself updates the
    // dates of folders.
    QVERIFY(Fixture::setModifiedTree(root, older));
    QVERIFY(Fixture::setModified(root + "/skipped/file", inSkipped));
    QVERIFY(Fixture::setModified(root + "/link", link));
    QCOMPARE(measure(root, {"skipped"}).newest, newest);
}

void TestDiskSizer::deepChain() {
    Scratch tmp;
    const FilePath root = tmp.path() + "/chain";
    QVERIFY(Fixture::makeDir(root));
    // Set before the chain is built, so a half-made chain is shortened too. It is declared after
    // `tmp` and therefore runs before Scratch walks the tree.
    const auto removal = qScopeGuard([&] { removeChain(root); });
    QVERIFY(makeChain(root, 2000));
    const qint64 du = Fixture::duBytes(root);

    // A walker holding one descriptor per level would run out here.
    struct rlimit saved {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    struct rlimit low = saved;
    // Only the soft limit is lowered, which lets the process raise it again afterwards. The
    // minimum keeps a limit already below 256 as it is.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    // Nothing is checked between lowering and restoring the limit, since a failing check would
    // return and leave the later tests with 256 descriptors.
    const qint64 measured = measure(root).bytes;
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // At 4096 bytes per folder, 2000 levels need 8192000 bytes. A larger figure shows that the
    // chain has its full depth and that du reached the end of it.
    QVERIFY(du > 2000 * 4096);
    QCOMPARE(measured, du);
}

namespace {

// Kept to plain values because it crosses a pipe as raw bytes. The -1 defaults match no real
// result, so a child that could not change its user fails the comparisons.
struct Refused {
    qint64 bytes = -1;
    qint64 folders = -1;
    bool pathsKept = false; // each refused folder noted with its own path
};

// What a scan of `root` adds up, and how many folders it was refused on the way: the tree, the
// tree again, a locked folder as the start and as a listing; each refused folder counts once.
Refused measureRefused(const FilePath& root) {
    // Must exist before the first walk, as it gathers the refusals reported while it is alive.
    UnreadableScope scope;
    Refused refused;
    refused.bytes = measure(root).bytes;
    measure(root);
    measure(root + "/locked");
    Rules::listFolder(root + "/locked");
    refused.folders = scope.folders().size();
    // Sorted so the comparison does not depend on the order in which the folders are kept;
    // "/locked" comes before "/open" in the expected list.
    QList<QByteArray> paths = scope.folders().values();
    std::sort(paths.begin(), paths.end());
    refused.pathsKept = paths == QList<QByteArray>{root + "/locked", root + "/open/deeper/locked"};
    return refused;
}

} // namespace

void TestDiskSizer::unreadableFolder() {
    Scratch tmp;
    const FilePath root = tmp.path() + "/root";
    QVERIFY(Fixture::makeFile(root + "/open/file", 30000));
    QVERIFY(Fixture::makeFile(root + "/locked/inner/file", 30000));
    QVERIFY(Fixture::makeFile(root + "/open/deeper/locked/file", 30000));
    // A locked folder still counts with its own blocks, only its contents drop out: each one's
    // full du is subtracted and its own allocation added back. This has to be worked out before
    // the chmod calls, after which an ordinary user's du could not look inside.
    const qint64 expected = Fixture::duBytes(root) - Fixture::duBytes(root + "/locked") +
                            Fixture::allocatedBytes(root + "/locked") -
                            Fixture::duBytes(root + "/open/deeper/locked") +
                            Fixture::allocatedBytes(root + "/open/deeper/locked");
    QVERIFY(::chmod((root + "/locked").constData(), 0) == 0);
    QVERIFY(::chmod((root + "/open/deeper/locked").constData(), 0) == 0);
    // Gives the permissions back before Scratch runs, which could not empty the locked folders as
    // an ordinary user.
    const auto unlock = qScopeGuard([&] {
        ::chmod((root + "/locked").constData(), 0755);
        ::chmod((root + "/open/deeper/locked").constData(), 0755);
    });

    Refused refused;
    if (!Fixture::isRoot()) {
        refused = measureRefused(root);
    } else {
        // Root reads everything; measure as an ordinary user in a child process instead.
        QVERIFY(::chmod(tmp.path().constData(), 0755) == 0);
        int pipeFds[2];
        QVERIFY(::pipe(pipeFds) == 0);
        // The child gets its own copy of `tmp` and `unlock`. It leaves through _exit, which runs
        // no destructors, so it neither deletes the tree nor unlocks it under the parent.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Refused result;
            // The group goes first: once the user is no longer root, the process may not change
            // its group any more.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0)
                result = measureRefused(root);
            const bool written = ::write(pipeFds[1], &result, sizeof result) == sizeof result;
            ::_exit(written ? 0 : 1);
        }
        ::close(pipeFds[1]);
        // The parent has closed its own write end by now, so a child that dies without writing
        // gives end of file here and not an endless wait.
        const bool read = ::read(pipeFds[0], &refused, sizeof refused) == sizeof refused;
        ::close(pipeFds[0]);
        // The child is collected before `read` is checked, so a failed check does not leave it
        // behind as a zombie.
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(read);
    }
    QCOMPARE(refused.bytes, expected);
    // "locked" was refused four times and "open/deeper/locked" twice, yet each counts once.
    QCOMPARE(refused.folders, 2);
    QVERIFY(refused.pathsKept);

    // A folder that is simply not there is no refusal.
    UnreadableScope scope;
    measure(root + "/missing");
    Rules::listFolder(root + "/missing");
    QVERIFY(scope.folders().isEmpty());
}

void TestDiskSizer::mountPointAndCycle() {
    if (!Fixture::isRoot())
        QSKIP("mounting a volume and a bind mount needs root");
    Scratch tmp;
    const FilePath root = tmp.path() + "/root";
    QVERIFY(Fixture::makeFile(root + "/file", 50000));
    QVERIFY(Fixture::makeDir(root + "/volume"));
    QVERIFY(Fixture::makeDir(root + "/sub/loop"));
    // Taken before the bind mount covers the folder, as its own blocks cannot be seen through that
    // path afterwards.
    const qint64 loopFolder = Fixture::allocatedBytes(root + "/sub/loop");
    const qint64 before = measure(root).bytes;
    QCOMPARE(before, Fixture::duBytes(root));

    const qint64 volumeFolderBefore = Fixture::allocatedBytes(root + "/volume");
    // The tmpfs has its own device number. Objects are destroyed in reverse order, so the later
    // bind mount goes first, then this volume, then the temporary tree.
    Mount volume({"-t", "tmpfs", "-o", "size=8m", "tmpfs"}, root + "/volume");
    QVERIFY2(volume.mounted(), "mount -t tmpfs failed");
    QVERIFY(Fixture::makeFile(root + "/volume/inside", 4 << 20));
    // The mount point adds its own blocks as seen through the mount, nothing from inside.
    QCOMPARE(measure(root).bytes,
             before - volumeFolderBefore + Fixture::allocatedBytes(root + "/volume"));
    // Started at the mount point itself, the walk does count what is inside, including the 4 MiB
    // file.
    QCOMPARE(measure(root + "/volume").bytes, Fixture::duBytes(root + "/volume"));

    // A bind mount of an ancestor is a cycle: it adds nothing and the walk ends.
    Mount loop({"--bind", QString::fromLocal8Bit(root)}, root + "/sub/loop");
    QVERIFY2(loop.mounted(), "mount --bind failed");
    // The covered "loop" folder's blocks drop out, and what now stands in its place is the root,
    // which is already counted. The volume still adds its mount point's blocks.
    QCOMPARE(measure(root).bytes,
             before - volumeFolderBefore - loopFolder + Fixture::allocatedBytes(root + "/volume"));
}

void TestDiskSizer::bindMountOfTheSameFileSystem() {
    if (!Fixture::isRoot())
        QSKIP("a bind mount needs root");
    Scratch tmp;
    const FilePath root = tmp.path() + "/root";
    QVERIFY(Fixture::makeFile(root + "/file", 50000));
    QVERIFY(Fixture::makeDir(root + "/a/data"));
    // Lies beside the root and not below it, so `before` does not include these 4 MiB.
    QVERIFY(Fixture::makeFile(tmp.path() + "/elsewhere/big", 4 << 20));
    const qint64 dataFolder = Fixture::allocatedBytes(root + "/a/data");
    const qint64 before = measure(root).bytes;

    // Same device number inside and out: only the mount tells the folder apart.
    Mount bind({"--bind", QString::fromLocal8Bit(tmp.path() + "/elsewhere")}, root + "/a/data");
    QVERIFY2(bind.mounted(), "mount --bind failed");
    // Confirms that the mount really shows the other folder; otherwise the next comparison could
    // pass over an empty one.
    QCOMPARE(Fixture::duBytes(root + "/a/data"), Fixture::duBytes(tmp.path() + "/elsewhere"));
    // The blocks of the covered folder are replaced by those of the folder mounted over it, and
    // "big" stays out of the total.
    QCOMPARE(measure(root).bytes, before - dataFolder + Fixture::allocatedBytes(root + "/a/data"));
    QCOMPARE(measure(root + "/a/data").bytes, Fixture::duBytes(root + "/a/data"));
}

void TestDiskSizer::cancellation() {
    Scratch tmp;
    const FilePath root = tmp.path() + "/tree";
    QVERIFY(buildTree(root, Tree::manyFiles));
    // Adds a second folder of 3000 files, so the walk passes well over 6000 entries while the
    // token is still live.
    for (int i = 0; i < 3000; ++i)
        QVERIFY(Fixture::makeFile(root + "/late/f" + QByteArray::number(i), 1));
    const qint64 whole = measure(root).bytes;

    std::stop_source running;
    {
        // A scope whose token is never stopped must not change the total. The braces end it before
        // the stopped one begins.
        CancellationScope scope(running.get_token());
        QCOMPARE(measure(root).bytes, whole);
    }
    std::stop_source stopped;
    stopped.request_stop();
    CancellationScope scope(stopped.get_token());
    // A walk asked after the stop ends before it reads anything.
    QCOMPARE(measure(root).bytes, 0);
    QList<ScanItem> items;
    // A minimum of 0 and any name would let every regular file in, so an empty list can only come
    // from the stop. The scope above still covers this call.
    DiskSizer::largeFiles(root, {}, 0, DiskSizer::LogNames::any, items);
    QVERIFY(items.isEmpty());
}

void TestDiskSizer::largeFiles_data() {
    QTest::addColumn<DiskSizer::LogNames>("names");
    QTest::addColumn<QSet<QByteArray>>("skip");
    QTest::addColumn<QSet<QByteArray>>("listed"); // names relative to the root

    // Every name here contains "log" in some mix of cases. "exact.log" is the file whose
    // allocation equals the minimum, so the limit is inclusive.
    const QSet<QByteArray> logNames{"app.log", "BACKLOG.txt", "x/server.Log.1", "exact.log",
                                    "x/\xff-log"};
    QSet<QByteArray> all = logNames;
    // "logs/inner.bin" is listed only when any name will do: the folder's name does not make its
    // files logs.
    all.unite({"data.bin", "logs/inner.bin"});
    using DiskSizer::LogNames;
    QTest::newRow("names with log") << LogNames::containing << QSet<QByteArray>{} << logNames;
    QTest::newRow("any name") << LogNames::any << QSet<QByteArray>{} << all;
    // "BACKLOG.txt" and "x/\xff-log" contain "log" but drop out here, because neither has it as an
    // extension or before a rotation suffix.
    QTest::newRow("named as logs") << LogNames::logNamed << QSet<QByteArray>{}
                                   << QSet<QByteArray>{"app.log", "x/server.Log.1", "exact.log"};
    QSet<QByteArray> withoutX = logNames;
    withoutX.remove("x/server.Log.1");
    withoutX.remove("x/\xff-log");
    QTest::newRow("skipped folder") << LogNames::containing << QSet<QByteArray>{"x"} << withoutX;
}

void TestDiskSizer::largeFiles() {
    QFETCH(DiskSizer::LogNames, names);
    QFETCH(QSet<QByteArray>, skip);
    QFETCH(QSet<QByteArray>, listed);
    Scratch tmp;
    const FilePath root = tmp.path();
    for (const char* name :
         {"app.log", "BACKLOG.txt", "x/server.Log.1", "x/\xff-log", "data.bin", "logs/inner.bin"})
        QVERIFY(Fixture::makeFile(root + "/" + name, 1 << 20));
    QVERIFY(Fixture::makeFile(root + "/exact.log", 256 << 10));
    // The limit is read from the file system and not assumed to be 262144, since allocation can
    // differ from length.
    const qint64 minimum = Fixture::allocatedBytes(root + "/exact.log");
    QVERIFY(Fixture::makeFile(root + "/small.log", minimum - 4096));
    QVERIFY(Fixture::allocatedBytes(root + "/small.log") < minimum);
    // Not items: a link to a large log, a second name of one, a sparse log.
    QVERIFY(Fixture::makeSymlink(root + "/app.log", root + "/link.log"));
    QVERIFY(::link((root + "/app.log").constData(), (root + "/logs/app-again.log").constData()) ==
            0);
    // Its length is 64 MiB but only the end is written, so a filter on length would list it and
    // one on allocated blocks does not.
    QVERIFY(makeSparse(root + "/sparse.log", 64 << 20));

    QList<ScanItem> items;
    DiskSizer::largeFiles(root, skip, minimum, names, items);
    QSet<QByteArray> found;
    for (const ScanItem& item : items) {
        QVERIFY(item.url.startsWith(root + "/"));
        found.insert(item.url.mid(root.size() + 1));
    }
    // The hard-linked file is listed under whichever name the walk met first.
    QCOMPARE(found.size(), items.size());
    // The || stops at the first name it removes. If both names had been listed, the second would
    // stay in `found` and the final comparison would fail.
    const bool appFound = found.remove("app.log") || found.remove("logs/app-again.log");
    QVERIFY(appFound);
    listed.remove("app.log");
    QCOMPARE(found, listed);
}

// Only a name that says "log" at its end, or before a rotation suffix, makes a file a log where
// logs share a folder with databases and histories.
void TestDiskSizer::logNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("log");
    // Covers any case, the bare word, and rotation suffixes made of a number, a date or "old",
    // with or without compression. In "a.log.tar.log" the last extension decides.
    for (const char* name :
         {"server.log", "Xorg.0.LOG", "log", ".log", "app.log.1", "app.log.2.gz", "app.log.old",
          "app.log-20261201", "app.log-2026-12-01.xz", "daemon-4242.out.log", "a.log.tar.log"})
        QTest::newRow(name) << QByteArray(name) << true;
    // Near misses: "catalog" and "changelog" end in the letters without a dot, "app.log-" and
    // "app.log." have an empty suffix, and "app.log.1.tmp" ends in something that is no rotation.
    for (const char* name : {"index.db", "registry.bin", "journal.bin", "backlog.txt", "catalog",
                             "app.logs", "app.log.bak", "app.log.1.tmp", "app.log-", "app.log.",
                             "app.log-x1", "logbook.log.db", "changelog", "app-log", "app_log"})
        QTest::newRow(name) << QByteArray(name) << false;
}

void TestDiskSizer::logNames() {
    QFETCH(QByteArray, name);
    QFETCH(bool, log);
    QCOMPARE(isLogName(name), log);
}

void TestDiskSizer::largeFileItem() {
    Scratch tmp;
    const FilePath root = tmp.path();
    const FilePath path = root + "/dir/Crash\xff.LOG";
    QVERIFY(Fixture::makeFile(path, 300000));
    QVERIFY(Fixture::setModified(path, 1700000000));
    // With any allocation enough, only regular files qualify: not folders, links or pipes.
    QVERIFY(Fixture::makeDir(root + "/dir/folder.log"));
    // The 300-byte target is meant to make the link occupy blocks, which the next line confirms.
    // It is then left out for being a link and not for having no size.
    QVERIFY(Fixture::makeSymlink(QByteArray(300, 'l'), root + "/dir/link.log"));
    QVERIFY(Fixture::allocatedBytes(root + "/dir/link.log") > 0);
    QVERIFY(::mkfifo((root + "/dir/pipe.log").constData(), 0644) == 0);

    QList<ScanItem> fromFolder;
    // The trailing slash must not end up doubled in the item's path, which is compared with `path`
    // below.
    DiskSizer::largeFiles(root + "/", {}, 0, DiskSizer::LogNames::containing, fromFolder);
    QList<ScanItem> fromFile;
    // Starting at the file itself gives the same item. The skip set holds its own name and its
    // folder's, and neither applies to the start.
    DiskSizer::largeFiles(path, {"dir", "Crash\xff.LOG"}, 1, DiskSizer::LogNames::containing,
                          fromFile);
    QCOMPARE(fromFolder.size(), 1);
    QCOMPARE(fromFile, fromFolder);

    const ScanItem& item = fromFolder.first();
    QCOMPARE(item.url, path);
    // The byte 0xFF is not valid UTF-8 and shows as U+FFFD in the display name, while `url` keeps
    // the raw bytes so the file can still be reached.
    QCOMPARE(item.displayName, QStringLiteral("Crash\uFFFD.LOG"));
    QCOMPARE(item.size, Fixture::allocatedBytes(path));
    QCOMPARE(item.modified, std::optional<Timestamp>(1700000000));
    QCOMPARE(item.category, CleanupCategory::logs);
    QCOMPARE(item.risk, Risk::safe);
    QCOMPARE(item.kind, ScanItem::Kind::path);
    QCOMPARE(item.note,
             std::optional<QString>(QStringLiteral(
                 "Quit or restart the program that writes it so the space is released")));
}

QTEST_GUILESS_MAIN(TestDiskSizer)
#include "tst_disk_sizer.moc"
