/*
 * Runs the cleaning actions (trash, delete, empty, move) and their undo against real files in a
 * temporary home, then compares both the reported outcome and the tree on disk with what is
 * expected. A typical test builds an item in a fresh folder, records the surroundings with a
 * snapshot or digest, calls Cleaner::apply(), and may hand the returned `movedTo` and `placed` to
 * Cleaner::moveBack(). The Trash below that home is shared by the whole run, so tests keep apart
 * through a counter that goes into folder and item names. Drives are imitated with tmpfs and bind
 * mounts, which need root; without it those tests or rows are skipped.
 */
#include "clean/cleaner.h"
#include "clean/entry_identity.h"
#include "clean/outcome_text.h"
#include "clean/trash.h"
#include "core/mount_points.h"
#include "core/unique_fd.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/outcome_print.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Data tables store each cell by its meta type, so a type used in addColumn() and QFETCH has to be
// known to Qt's meta type system. The declarations stand outside the anonymous namespace because
// the macro specialises a Qt template.
Q_DECLARE_METATYPE(CleanAction)
Q_DECLARE_METATYPE(OutcomeCode)
Q_DECLARE_METATYPE(std::optional<OutcomeCode>)
Q_DECLARE_METATYPE(Failure)

namespace {

// Uses lstat, so a link counts as present by itself, even when its target is gone. Any lstat error
// reads as absent.
bool exists(const FilePath& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// By bytes: QFile cannot open a name that is not valid UTF-8.
QByteArray readAll(const FilePath& path) {
    // A file that cannot be opened gives a marker text instead of an empty array, so it cannot
    // pass for an empty file. Two reads of an absent file still compare equal, which
    // undoTakesBackOnlyWhatItPut relies on in its "gone" row.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    QByteArray content;
    char buffer[65536];
    ssize_t n;
    // A read error ends the loop just as the end of the file does. Called on a folder, open
    // succeeds and the first read fails, so the result is empty.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

// What a move by hand left at `path`, as an action would have recorded it.
PlacedEntry placedAt(const FilePath& path) {
    // Fills in the identity alone and leaves the other two members at their defaults; a test that
    // compares a whole record, as moveWithinOneVolume does, has to set `fromMount` itself. An
    // entry that cannot be identified gives a default identity.
    return PlacedEntry{identityAt(AT_FDCWD, path).value_or(EntryIdentity{}), {}, {}};
}

// Makes an item by hand, without measuring anything on disk: `size` is just the number the outcome
// may later report as freed. Tests about changes since the scan need a measured identity and use
// Fixture::measuredItem() instead.
ScanItem itemAt(const FilePath& path, qint64 size = 4096) {
    return ScanItem{path, displayText(lastComponent(path)), size,
                    {},   CleanupCategory::oldProjects,     Risk::review};
}

// Every entry below `root` (the root's own times left out: moving it may touch them) as one
// line of type, mode, times, and content hash or link target, keyed by the relative path.
thread_local QMap<QByteArray, QByteArray>* snapshotInto = nullptr;
// nftw has no argument for user data, so snapshot() hands the map and the length of the root path
// to its callback through these two variables. With the root "/h/work/3" (9 bytes),
// "/h/work/3/src/main.c" gets the key "/src/main.c" and the root itself an empty key. That makes
// snapshots of one tree at two places comparable.
thread_local qsizetype snapshotPrefix = 0;
int snapshotEntry(const char* path, const struct stat* st, int, struct FTW* ftw) {
    // The octal number holds the type bits too: a regular file of mode 0400 gives "100400", a
    // folder of mode 0555 gives "40555". A file replaced by a folder therefore shows up even
    // before any content is compared.
    QByteArray line = QByteArray::number(st->st_mode, 8);
    // Level 0 is the root. Below it the time goes down to the nanosecond, so a copy that restores
    // whole seconds only would differ. Owner, access time and inode are not part of the line;
    // tests that care about them check separately.
    if (ftw->level > 0)
        line += ' ' + QByteArray::number(qint64(st->st_mtim.tv_sec)) + '.' +
                QByteArray::number(qint64(st->st_mtim.tv_nsec));
    if (S_ISREG(st->st_mode)) {
        // Content is read for regular files only. Opening a named pipe for reading could block the
        // walk.
        line += ' ' + QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
    } else if (S_ISLNK(st->st_mode)) {
        // readlink does not end the target with a null byte, so the length it returns decides how
        // much of the buffer counts. On an error the target is left empty.
        char target[4096];
        const ssize_t n = ::readlink(path, target, sizeof target);
        line += " -> " + QByteArray(target, n < 0 ? 0 : n);
    }
    // The callback must return 0: any other value would stop the walk, and snapshot() would take
    // it for a failed one.
    snapshotInto->insert(QByteArray(path).mid(snapshotPrefix), line);
    return 0;
}
QMap<QByteArray, QByteArray> snapshot(const FilePath& root) {
    QMap<QByteArray, QByteArray> entries;
    snapshotInto = &entries;
    snapshotPrefix = root.size();
    // FTW_PHYS reports links as links, so the walk does not leave the tree through one such as
    // "escape" in makeProject(). The 16 caps the descriptors nftw holds open. A walk that fails
    // leaves an "<error>" entry, so a half-read tree does not look like a complete one.
    if (::nftw(root.constData(), snapshotEntry, 16, FTW_PHYS) != 0)
        entries.insert("<error>", root);
    return entries;
}

// readdir returns names in no promised order; sorting makes the result comparable with a
// written-out list.
QList<QByteArray> listing(const FilePath& folder) {
    QList<QByteArray> names = Fixture::readdirNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// A small project with the things a copy can get wrong: nesting, an empty folder, links (one
// leading outside), unusual modes, an old time, a hard-linked pair and a non-UTF-8 name.
void makeProject(const FilePath& root, const FilePath& outside) {
    // The tests that use this tree snapshot it before an action and compare after it. What a
    // snapshot cannot show, such as that two names share one inode, has to be checked by the test
    // itself.
    Fixture::writeFile(root + "/README.md", "hello\n");
    // 70000 bytes do not fit the 65536-byte buffer of readAll(), so a content check on this file
    // covers more than one read.
    Fixture::makeFile(root + "/src/main.c", 70000);
    // The bytes e9 and ff are not valid UTF-8 where they stand. A path that goes through a text
    // type on the way may lose them, and the entry would then not be found again.
    Fixture::writeFile(root + "/src/caf\xe9-\xff.txt", "latin-1 bytes\n");
    Fixture::makeDir(root + "/empty");
    // The file goes in first and the modes are set afterwards: once "ro" is 0555, an ordinary
    // owner can no longer create names in it.
    Fixture::writeFile(root + "/ro/locked.txt", "locked\n");
    ::chmod((root + "/ro/locked.txt").constData(), 0400);
    ::chmod((root + "/ro").constData(), 0555);
    Fixture::writeFile(root + "/bin/run.sh", "#!/bin/sh\n");
    ::chmod((root + "/bin/run.sh").constData(), 0755);
    // The target is relative to the folder that holds the link. Whoever moves or copies the tree
    // has to keep that text as it is, and the snapshot compares exactly this text.
    Fixture::makeSymlink("../README.md", root + "/src/readme-link");
    Fixture::makeSymlink(outside, root + "/escape");
    // Both names lead to one inode. A copy that treats them as two files would have equal content
    // but take twice the space; moveToAnotherVolumeCopiesWholeThenRemoves compares the inode
    // numbers for this.
    Fixture::writeFile(root + "/data/a.bin", QByteArray(5000, 'a'));
    ::link((root + "/data/a.bin").constData(), (root + "/data/a-again.bin").constData());
    // Times come last, since creating an entry sets the modification time of the folder that
    // receives it. Set earlier, the time of "src" would be overwritten by the files and the link
    // made in it.
    Fixture::setModified(root + "/README.md", 1'500'000'000);
    Fixture::setModified(root + "/src", 1'400'000'000);
}

// A chain of `depth` folders named "level", with a file at the bottom; made relative to open
// folders since its full path is far longer than PATH_MAX.
bool makeChain(const FilePath& root, int depth) {
    // With 2000 levels of "/level", 6 bytes each, the part below `root` alone is 12000 bytes long,
    // while PATH_MAX on Linux is 4096. Hence each level is made and opened relative to its
    // parent's descriptor.
    if (!Fixture::makeDir(root))
        return false;
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        // The parent is closed as soon as the child is open, so no more than two folders are open
        // at a time and the chain can be built even while FewDescriptors is in force. A failed
        // mkdirat or openat gives -1, which ends the loop and makes the function return false.
        const int next =
            ::mkdirat(fd, "level", 0755) == 0 ? ::openat(fd, "level", O_RDONLY | O_DIRECTORY) : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    // `fd` now stands for the deepest folder, so the file lands at the bottom without its path
    // being spelled out.
    const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
    const bool ok = file >= 0 && ::write(file, "deep\n", 5) == 5;
    ::close(file);
    ::close(fd);
    return ok;
}

// How deep the chain below `root` goes, and whether the bottom file is there.
int chainDepth(const FilePath& root, bool* bottomFound) {
    // Walks down like makeChain(), with one level held open at a time, so that counting works
    // under the lowered limit too. The loop ends at the first folder without a "level" in it, and
    // the bottom file is looked for there.
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    for (;;) {
        const int next = ::openat(fd, "level", O_RDONLY | O_DIRECTORY);
        if (next < 0)
            break;
        ::close(fd);
        fd = next;
        ++depth;
    }
    *bottomFound = ::faccessat(fd, "bottom.txt", F_OK, 0) == 0;
    ::close(fd);
    return depth;
}

// Lowers the soft limit on open descriptors while it lives, so a walk that keeps one
// descriptor per level fails on a deep chain.
struct FewDescriptors {
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without any privilege.
    rlimit saved{};
    FewDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit low = saved;
        // 128 is far below the 2000 levels of the test chains but leaves room for what the test
        // process itself has open.
        low.rlim_cur = 128;
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    // Restoring in the destructor also covers a test that returns early, as failed checks and
    // QSKIP do; later tests then run with the usual limit.
    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved); }
};

} // namespace

// QObject has to be the first base, since moc takes the first one as the meta object parent.
// TempHome supplies the temporary home and the root folder around it. One object serves all tests,
// so the members keep their values from test to test and from row to row.
class CleanActionsTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    FilePath outside_;
    // Shared by freshFolder(), freshOutside() and tests that number their own names, and it only
    // goes up. A number is therefore not handed out twice, and an item named with it does not meet
    // a namesake left in the common Trash by an earlier row.
    int folders_ = 0;
    // Mount points that cleanup() has to detach. A test that mounts something by itself must
    // append the folder here or unmount it in another way, or the mount would still be there when
    // the tree is removed.
    QList<FilePath> mounts_;

    // A fresh folder two levels below home, where the guard admits items.
    FilePath freshFolder() {
        // The guard refuses an item directly in home (see the "home top" row), hence the "work"
        // level in between. An item made in this folder is therefore admitted, unless the test
        // arranges a reason against it.
        const FilePath folder = home() + "/work/" + QByteArray::number(++folders_);
        Fixture::makeDir(folder);
        return folder;
    }
    // Things made here lie where the guard admits no item. Tests put the files that must survive
    // in such a folder and let links from inside home point at it.
    FilePath freshOutside() {
        const FilePath folder = outside_ + '/' + QByteArray::number(++folders_);
        Fixture::makeDir(folder);
        return folder;
    }
    // The Trash for items on the home's own volume. Items on other mounts go to a trash at the top
    // of that mount, as trashOnAnotherVolumeUsesItsTopTrash shows.
    FilePath trashFiles() const { return home() + "/.local/share/Trash/files"; }
    // Holds one "<name>.trashinfo" per trashed entry, where <name> is the entry's name in the
    // files folder next to it.
    FilePath trashInfo() const { return home() + "/.local/share/Trash/info"; }

    // A small tmpfs at `dir` (another volume), unmounted at cleanup; false when not possible.
    bool mountVolume(const FilePath& dir, const QByteArray& size) {
        // Returning false is no failure: callers answer it with QSKIP, so an ordinary user can run
        // the rest of the tests.
        if (!Fixture::isRoot())
            return false;
        Fixture::makeDir(dir);
        // `size` is pasted into the mount options, so a caller may add further ones:
        // "4m,mode=1777" becomes "size=4m,mode=1777". Root inside a container may still lack the
        // right to mount, which is why a failure here is reported as a warning and not as a test
        // error.
        if (::mount("tmpfs", dir.constData(), "tmpfs", 0, ("size=" + size).constData()) != 0) {
            qWarning("mount failed: %s", strerror(errno));
            return false;
        }
        // Noted only after the mount worked, so cleanup() does not try to detach a folder that
        // holds no mount.
        mounts_.append(dir);
        return true;
    }

private slots:
    // Qt Test calls this once before the first test. `outside_` has to be set here, since
    // freshOutside() builds its paths on it.
    void initTestCase() {
        QVERIFY(isValid());
        outside_ = root() + "/outside";
        QVERIFY(Fixture::makeDir(home()));
        QVERIFY(Fixture::makeDir(outside_));
    }

    // Runs once after the last test. By then cleanup() has detached the noted mounts, so the
    // removal meets plain folders.
    void cleanupTestCase() {
        // QTemporaryDir cannot remove names that are not valid UTF-8, nor read-only folders.
        QVERIFY(Fixture::removeTree(root()));
    }

    // Qt Test calls this after each test row, also when the row failed or was skipped, which is
    // why the tests can leave their mounts behind on any return.
    void cleanup() {
        for (const FilePath& dir : std::as_const(mounts_))
            ::umount2(dir.constData(), MNT_DETACH);
        // Without this the next row would try to detach the same folders again.
        mounts_.clear();
    }

    // The item of this kind is handled by an outside tool, so the exit status alone should decide.
    // The second row asks for emptyFile() and still succeeds: the chosen action makes no
    // difference to such an item.
    void simulatorToolDecidesTheOutcome_data() {
        QTest::addColumn<QByteArray>("script"); // empty: no tool at all
        QTest::addColumn<CleanAction>("action");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("exit 0") << QByteArray("exit 0") << CleanAction::trash() << true;
        QTest::newRow("exit 0, any action")
            << QByteArray("exit 0") << CleanAction::emptyFile() << true;
        QTest::newRow("exit 1") << QByteArray("exit 1") << CleanAction::deleteItem() << false;
        QTest::newRow("absent") << QByteArray() << CleanAction::trash() << false;
    }
    // Puts a small shell script in the place of the tool and has it write down its arguments, so
    // the test sees both the reported outcome and the command that was run.
    void simulatorToolDecidesTheOutcome() {
        QFETCH(QByteArray, script);
        QFETCH(CleanAction, action);
        QFETCH(bool, succeeds);
        const FilePath folder = freshOutside();
        const FilePath tool = folder + "/xcrun";
        const FilePath arguments = folder + "/arguments";
        // In the "absent" row no script is written, yet the path is still given to the context. A
        // tool that cannot be started must end in the same toolFailed as one that exits with 1.
        if (!script.isEmpty()) {
            QVERIFY(Fixture::writeFile(tool, "#!/bin/sh\necho \"$@\" > '" + arguments + "'\n" +
                                                 script + '\n'));
            QCOMPARE(::chmod(tool.constData(), 0755), 0);
        }
        // The script is reached through this path in the context and not through a search in PATH,
        // so no real tool on the machine is started.
        Core::OutsideTools tools;
        tools.simulatorControl = QString::fromLocal8Bit(tool);
        const Core::ScanContext withTool(home(), {}, tools);

        // Its folder is missing and outside home: the guard is not asked about this item.
        ScanItem item = itemAt("/nowhere/CoreSimulator/Devices", 7777);
        // itemAt() makes an ordinary item; the kind has to be set before apply(), or the item
        // would be judged by its path, which lies outside home.
        item.kind = ScanItem::Kind::unavailableSimulators;
        const CleanOutcome outcome = Cleaner::apply(action, item, withTool);
        if (succeeds) {
            // The freed size is the 7777 given to the item, as nothing is measured here. The other
            // three members stay empty: there is no error and nothing that could be put back.
            QCOMPARE(outcome, (CleanOutcome{7777, std::nullopt, std::nullopt, std::nullopt}));
            // echo joins the arguments with single spaces and adds a line end, so this one line
            // pins down their number, order and spelling.
            QCOMPARE(readAll(arguments), QByteArray("simctl delete unavailable\n"));
        } else {
            QCOMPARE(outcome, CleanOutcome::failure(OutcomeCode::toolFailed));
        }
    }

    // The last three rows tell two answers apart: a path that does not exist is reported as gone
    // only when it lies where the guard would admit an item. Outside home the refusal comes first,
    // so the answer does not reveal whether anything is there.
    void guardRefusesBeforeAnythingIsTouched_data() {
        QTest::addColumn<QByteArray>("where"); // relative to a fresh folder's parent levels
        QTest::addColumn<OutcomeCode>("error");
        const OutcomeCode refused = OutcomeCode::protectedLocation;
        const OutcomeCode gone = OutcomeCode::alreadyGone;
        QTest::newRow("outside home") << QByteArray("outside") << refused;
        QTest::newRow("directly in home") << QByteArray("home top") << refused;
        QTest::newRow("protected location") << QByteArray("Library/Caches") << refused;
        QTest::newRow("foreign owner") << QByteArray("foreign") << refused;
        QTest::newRow("relative path") << QByteArray("relative") << refused;
        QTest::newRow("missing outside home") << QByteArray("missing outside") << refused;
        QTest::newRow("missing in home") << QByteArray("missing") << gone;
        QTest::newRow("missing folder on the way") << QByteArray("missing parent") << gone;
    }
    // Builds one path per row and applies all four actions to it in turn. As each of them must be
    // refused, the item is still whole for the next one.
    void guardRefusesBeforeAnythingIsTouched() {
        QFETCH(QByteArray, where);
        QFETCH(OutcomeCode, error);
        FilePath path;
        if (where == "outside") {
            path = freshOutside() + "/cache";
        } else if (where == "home top") {
            path = home() + "/Top-" + QByteArray::number(++folders_);
        } else if (where == "Library/Caches") {
            path = home() + "/Library/Caches";
        } else if (where == "foreign") {
            // Giving a folder to another owner is a privilege of root, so the row is skipped for
            // an ordinary user.
            if (!Fixture::isRoot())
                QSKIP("changing an owner needs root");
            path = freshFolder() + "/theirs";
        } else if (where == "relative") {
            path = "work/x/y";
        } else if (where == "missing outside") {
            path = freshOutside() + "/never/was";
        } else if (where == "missing") {
            path = freshFolder() + "/deleted-by-hand";
        } else if (where == "missing parent") {
            // Here the parent folders are absent as well, not just the last name. Opening the way
            // to the item fails earlier than in the "missing" row, but the answer has to be the
            // same.
            path = freshFolder() + "/gone/deeper/item";
        }
        // Paths that start with "missing" are left absent on purpose. The relative one is not made
        // either, since it would land in whatever folder the test was started from.
        const bool present = !where.startsWith("missing") && where != "relative";
        if (present) {
            // Creating keep.txt also makes `path` a folder with content, so a delete or a move
            // that slipped through would be noticed by the read further down.
            QVERIFY(Fixture::writeFile(path + "/keep.txt", "keep\n"));
            // The owner changes after the file was written, and for the folder alone.
            if (where == "foreign")
                QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }
        // emptyFile() is part of the list although the item is a folder. The expected error is the
        // guard's and not notAFile, so the check of the place has to come before the check of the
        // shape.
        for (const CleanAction& action :
             {CleanAction::trash(), CleanAction::deleteItem(), CleanAction::emptyFile(),
              CleanAction::moveTo(freshFolder())}) {
            QCOMPARE(Cleaner::apply(action, itemAt(path), context()), CleanOutcome::failure(error));
            if (present)
                QCOMPARE(readAll(path + "/keep.txt"), QByteArray("keep\n"));
        }
    }

    // The scan saw a real folder on the way to the item; by clean time it is a link to a place
    // the guard would never admit. No action may follow it.
    void folderSwappedForLinkAfterScanIsRefused_data() {
        // The target of the move row only marks the kind of action: the test replaces it with a
        // fresh folder.
        QTest::addColumn<CleanAction>("action");
        QTest::newRow("trash") << CleanAction::trash();
        QTest::newRow("delete") << CleanAction::deleteItem();
        QTest::newRow("empty") << CleanAction::emptyFile();
        QTest::newRow("move") << CleanAction::moveTo(home() + "/work");
    }
    // Prepares two items, a folder and a file, below "proj", then swaps "proj" for a link to a
    // folder outside home that holds entries of the same names. Both item paths still resolve, but
    // now to files that must not be touched.
    void folderSwappedForLinkAfterScanIsRefused() {
        QFETCH(CleanAction, action);
        if (action.kind == CleanAction::Kind::move)
            action = CleanAction::moveTo(freshFolder());
        const FilePath folder = freshFolder();
        QVERIFY(Fixture::writeFile(folder + "/proj/node_modules/pkg/index.js", "x"));
        QVERIFY(Fixture::writeFile(folder + "/proj/app.log", "x"));
        const ScanItem folderItem = itemAt(folder + "/proj/node_modules");
        const ScanItem fileItem = itemAt(folder + "/proj/app.log");

        // The names repeat those below the real "proj". If they did not, an action that follows
        // the link would find nothing, and its failure would hide that it went the wrong way.
        const FilePath precious = freshOutside() + "/proj";
        QVERIFY(Fixture::writeFile(precious + "/node_modules/precious.txt", "mine\n"));
        QVERIFY(Fixture::writeFile(precious + "/app.log", "mine\n"));
        // The real folder is renamed and not deleted, since the name has to be free for the link.
        QCOMPARE(::rename((folder + "/proj").constData(), (folder + "/moved-away").constData()), 0);
        QVERIFY(Fixture::makeSymlink(precious, folder + "/proj"));
        const auto before = snapshot(precious);

        // Emptying gets the file item, as it would refuse a folder for its shape and the test
        // would say nothing about the link.
        const ScanItem& item = action.kind == CleanAction::Kind::emptyFile ? fileItem : folderItem;
        QCOMPARE(Cleaner::apply(action, item, context()),
                 CleanOutcome::failure(OutcomeCode::protectedLocation));
        QCOMPARE(snapshot(precious), before);
    }

    // Between the scan and the clean the item's name came to hold another entry, or another
    // kind of entry: whatever the action, it is left alone and reported, never acted on.
    void itemChangedSinceTheScanIsLeftAlone_data() {
        // Four actions times five changes plus one unchanged control each make 24 rows. The
        // control shows that a refusal comes from the change and not from the way the item was set
        // up.
        QTest::addColumn<CleanAction>("action");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("refused");
        const QList<QPair<const char*, CleanAction>> actions{{"trash", CleanAction::trash()},
                                                             {"delete", CleanAction::deleteItem()},
                                                             {"empty", CleanAction::emptyFile()},
                                                             {"move", CleanAction::moveTo({})}};
        for (const auto& [name, action] : actions) {
            for (const char* change : {"link to the canary", "made again", "made again at once",
                                       "file for folder", "folder for file"})
                QTest::addRow("%s, %s", name, change) << action << QByteArray(change) << true;
            QTest::addRow("%s, unchanged", name) << action << QByteArray("unchanged") << false;
        }
    }
    // Goes through three states: the entry the scan measured, the entry that takes its name, and
    // the tree after the action. The action gets the item from the first state while the disk
    // already shows the second.
    void itemChangedSinceTheScanIsLeftAlone() {
        QFETCH(CleanAction, action);
        QFETCH(QByteArray, change);
        QFETCH(bool, refused);
        // The table holds a move without a target; the real one is made here, for this row alone.
        if (action.kind == CleanAction::Kind::move)
            action = CleanAction::moveTo(freshFolder());
        // What the scan saw: a file where emptying or a folder's swap for a file is tried.
        const bool file =
            action.kind == CleanAction::Kind::emptyFile || change == "folder for file";
        // `file` decides how this path starts out: for "delete, file for folder" it begins as a
        // folder and ends as a file, for "delete, folder for file" the other way round.
        const FilePath item = freshFolder() + "/proj/node_modules";
        const FilePath canary = freshOutside() + "/canary";
        QVERIFY(Fixture::writeFile(canary + "/keep.txt", "canary\n"));
        if (file)
            QVERIFY(Fixture::writeFile(item, "log line\n"));
        else
            QVERIFY(Fixture::writeFile(item + "/pkg/index.js", "x"));
        // Unlike itemAt(), this records what is on disk now. `seen` has to be filled, or apply()
        // would have nothing to compare the present entry with.
        const ScanItem scanned = Fixture::measuredItem(item, CleanupCategory::nodeModules);
        QVERIFY(scanned.seen);

        // The scanned entry is kept aside, so that its inode cannot be handed out again, except
        // where the new entry is made right after the old one went, as `rm -r` and `mkdir` do:
        // the file system then often gives it the same inode number.
        if (change == "made again at once")
            QVERIFY(Fixture::removeTree(item));
        else
            QVERIFY(change == "unchanged" ||
                    ::rename(item.constData(), (item + "-scanned").constData()) == 0);
        // In the "unchanged" row none of the branches applies, and the item is still the one that
        // was measured.
        if (change == "link to the canary")
            QVERIFY(Fixture::makeSymlink(canary, item));
        else if (change == "made again" || change == "made again at once")
            QVERIFY(file ? Fixture::writeFile(item, "new\n")
                         : Fixture::writeFile(item + "/pkg/index.js", "y"));
        else if (change == "file for folder")
            QVERIFY(Fixture::writeFile(item, "a file now\n"));
        else if (change == "folder for file")
            QVERIFY(Fixture::writeFile(item + "/pkg/index.js", "a folder now"));
        // Taken after the change, so the digest of the item describes the new entry, the one that
        // has to be left alone.
        const auto canaryBefore = Fixture::treeDigest(canary);
        const auto itemBefore = Fixture::treeDigest(item);

        const CleanOutcome outcome = Cleaner::apply(action, scanned, context());
        QCOMPARE(Fixture::treeDigest(canary), canaryBefore);
        // For an unchanged item it is enough that the action reports no error and the canary is as
        // before; what each action does to the item is tested elsewhere.
        if (!refused) {
            QVERIFY2(!outcome.error, qPrintable(outcomeText(*outcome.error)));
            return;
        }
        // The outcome must be exactly this failure, with nothing freed or moved, and the new entry
        // must still have the digest it had before the call.
        QCOMPARE(outcome, CleanOutcome::failure(OutcomeCode::changedSinceScan));
        QCOMPARE(Fixture::treeDigest(item), itemBefore);
    }

    // A full round trip: the tree goes to the Trash, the info file is checked, and the undo has to
    // bring back the same modes, times, links and contents.
    void trashAndMoveBackRestoreTheTree() {
        const FilePath folder = freshFolder();
        const FilePath item = folder + "/My App";
        makeProject(item, freshOutside());
        const auto before = snapshot(item);
        // Taken before the action; the deletion date is compared with it further down.
        const QDateTime now = QDateTime::currentDateTime();

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::trash(), itemAt(item, 123456), context());
        QCOMPARE(outcome.error, std::nullopt);
        // Trashing reports the item's size as freed although the bytes are still in the Trash. A
        // move within one volume reports 0 instead, see moveWithinOneVolume.
        QCOMPARE(outcome.freed, 123456);
        QCOMPARE(outcome.movedTo, std::optional(trashFiles() + "/My App"));
        QVERIFY(!exists(item));
        QCOMPARE(snapshot(*outcome.movedTo), before);

        const QByteArray info = readAll(trashInfo() + "/My App.trashinfo");
        // The pattern is anchored at both ends, so an additional line or a lacking final line end
        // makes it fail.
        const QRegularExpression shape(
            QStringLiteral("^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n$"));
        const QRegularExpressionMatch match = shape.match(QString::fromLatin1(info));
        QVERIFY2(match.hasMatch(), info.constData());
        // "/" is excluded from the encoding, so the folders stay readable while the space in "My
        // App" becomes %20. The encoded text is plain ASCII, so reading it as Latin-1 loses
        // nothing.
        QCOMPARE(match.captured(1).toLatin1(), item.toPercentEncoding("/"));
        QVERIFY(match.captured(1).endsWith(QStringLiteral("/My%20App")));
        const QDateTime deleted = QDateTime::fromString(match.captured(2), Qt::ISODate);
        QVERIFY2(deleted.isValid(), qPrintable(match.captured(2)));
        // The date in the info file carries whole seconds and no zone, so it is read as local
        // time, like `now`. Two minutes leave room for a slow machine but would expose a date
        // written in UTC wherever the local time differs from it.
        QVERIFY(qAbs(deleted.secsTo(now)) < 120);

        // The undo needs the record in `placed` besides the two paths: by it moveBack() can tell
        // the entry it put there from another one of the same name.
        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
                 std::nullopt);
        QCOMPARE(snapshot(item), before);
        QVERIFY(!exists(*outcome.movedTo));
        // The info file has to go together with the entry. Left behind, it would describe an item
        // that is no longer in the Trash.
        QVERIFY(!exists(trashInfo() + "/My App.trashinfo"));
    }

    // Two items share the last name "cache", a third has a name that is not valid UTF-8. All three
    // lie in the Trash at the same time before the first one is put back.
    void trashKeepsEqualNamesApartAndRestoresExactBytes() {
        const FilePath first = freshFolder() + "/cache";
        const FilePath second = freshFolder() + "/cache";
        const FilePath odd = freshFolder() + "/log-\xff\xfe.txt";
        QVERIFY(Fixture::writeFile(first + "/a", "first\n"));
        QVERIFY(Fixture::writeFile(second + "/a", "second\n"));
        QVERIFY(Fixture::writeFile(odd, "odd\n"));

        const CleanOutcome one = Cleaner::apply(CleanAction::trash(), itemAt(first), context());
        const CleanOutcome two = Cleaner::apply(CleanAction::trash(), itemAt(second), context());
        const CleanOutcome three = Cleaner::apply(CleanAction::trash(), itemAt(odd), context());
        QVERIFY(one.movedTo && two.movedTo && three.movedTo);
        QVERIFY(*one.movedTo != *two.movedTo);
        // The Trash name keeps the raw bytes; only the path inside the info file is encoded.
        QCOMPARE(lastComponent(*three.movedTo), QByteArray("log-\xff\xfe.txt"));
        const QByteArray oddInfo =
            readAll(trashInfo() + '/' + lastComponent(*three.movedTo) + ".trashinfo");
        // Each byte outside ASCII is encoded by itself, so ff fe becomes %FF%FE and can be turned
        // back without knowing an encoding.
        QVERIFY2(oddInfo.contains("/log-%FF%FE.txt\n"), oddInfo.constData());
        // The second "cache" lies under another name in the Trash, so its info file is the only
        // place that tells which folder it came from.
        QVERIFY(readAll(trashInfo() + '/' + lastComponent(*two.movedTo) + ".trashinfo")
                    .contains("Path=" + second.toPercentEncoding("/") + '\n'));

        // Restored in reverse order, like an undo.
        QCOMPARE(Cleaner::moveBack(*three.movedTo, odd, *three.placed, context()), std::nullopt);
        QCOMPARE(Cleaner::moveBack(*two.movedTo, second, *two.placed, context()), std::nullopt);
        QCOMPARE(Cleaner::moveBack(*one.movedTo, first, *one.placed, context()), std::nullopt);
        QCOMPARE(readAll(odd), QByteArray("odd\n"));
        QCOMPARE(readAll(first + "/a"), QByteArray("first\n"));
        QCOMPARE(readAll(second + "/a"), QByteArray("second\n"));
        for (const CleanOutcome* outcome : {&one, &two, &three})
            QVERIFY(!exists(trashInfo() + '/' + lastComponent(*outcome->movedTo) + ".trashinfo"));
    }

    // What already holds a name in the Trash: a leftover in files/ without its info file (an
    // interrupted trashing, a hand-made copy), or a name taken earlier in this process and freed
    // by hand since. Either way the item goes under the next free name, and the search for one
    // goes on where the last one stopped.
    void trashNamesGoOnPastWhatHoldsThem_data() {
        // Each row trashes two items of the same name, so `expected` also shows that the second
        // search goes on from the first: a leftover at the plain name gives ".2" and then ".3",
        // leftovers at the plain name and ".2" give ".3" and ".4".
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QList<QByteArray>>("expected"); // names in files/, in trashing order
        QTest::newRow("orphan without info file")
            << QByteArray("orphan") << QList<QByteArray>{".2", ".3"};
        QTest::newRow("orphans of several names")
            << QByteArray("orphans") << QList<QByteArray>{".3", ".4"};
        QTest::newRow("name freed by hand since")
            << QByteArray("freed") << QList<QByteArray>{".2", ".3"};
    }
    // Sets up what holds the name, trashes two items of that name one after the other, and finally
    // checks that the leftovers are as they were.
    void trashNamesGoOnPastWhatHoldsThem() {
        QFETCH(QByteArray, before);
        QFETCH(QList<QByteArray>, expected);
        // The name has to be new for each row. As the search remembers names within the process,
        // one used by an earlier row would shift the expected suffixes.
        const QByteArray name = "held-name-" + QByteArray::number(++folders_);
        if (before == "orphan" || before == "orphans")
            QVERIFY(Fixture::writeFile(trashFiles() + '/' + name + "/stale", "stale\n"));
        if (before == "orphans")
            QVERIFY(Fixture::writeFile(trashFiles() + '/' + name + ".2", "stale\n"));
        // The name is taken by a regular trashing and then freed by removing both the entry and
        // its info file, behind the back of the process. Looking at the disk alone would find the
        // plain name free again, yet ".2" is expected.
        if (before == "freed") {
            const FilePath first = freshFolder() + '/' + name;
            QVERIFY(Fixture::writeFile(first + "/a", "first\n"));
            QVERIFY(!Cleaner::apply(CleanAction::trash(), itemAt(first), context()).error);
            QVERIFY(Fixture::removeTree(trashFiles() + '/' + name));
            QCOMPARE(::unlink((trashInfo() + '/' + name + ".trashinfo").constData()), 0);
        }
        for (const QByteArray& suffix : expected) {
            const FilePath item = freshFolder() + '/' + name;
            // The expected suffix serves as the content too, so reading the file back proves that
            // the right item lies under the right name.
            QVERIFY(Fixture::writeFile(item + "/a", suffix));
            const CleanOutcome outcome =
                Cleaner::apply(CleanAction::trash(), itemAt(item), context());
            QCOMPARE(outcome.error, std::nullopt);
            QCOMPARE(outcome.movedTo, std::optional(trashFiles() + '/' + name + suffix));
            QCOMPARE(readAll(*outcome.movedTo + "/a"), suffix);
            // The entry and its info file must carry the same suffix, since the Trash pairs them
            // by name.
            QCOMPARE(outcome.placed->infoFile, trashInfo() + '/' + name + suffix + ".trashinfo");
            QVERIFY(Trash::holdsInfo(*outcome.placed));
        }
        // The leftover may neither be overwritten nor get an info file, which would make a stray
        // folder look like a trashed item with a place to go back to.
        if (before != "freed") {
            QCOMPARE(readAll(trashFiles() + '/' + name + "/stale"), QByteArray("stale\n"));
            QVERIFY(!exists(trashInfo() + '/' + name + ".trashinfo"));
        }
        const auto infos = listing(trashInfo());
        // Names with this hidden prefix in the info folder would be traces of a trashing that did
        // not tidy up after itself.
        QVERIFY(std::none_of(infos.begin(), infos.end(),
                             [](const QByteArray& entry) { return entry.startsWith(".halcyra"); }));
    }

    // A drive with no trash that can be used (read-only here) is told before the clean, and the
    // clean says the same.
    void noUsableTrashIsToldBeforehand() {
        const FilePath volume = freshFolder() + "/volume";
        if (!mountVolume(volume, "1m"))
            QSKIP("mounting a tmpfs needs root");
        const FilePath item = volume + "/proj/build";
        QVERIFY(Fixture::writeFile(item + "/out.o", "object\n"));
        QVERIFY(Trash::canTake(item, context()));
        // A remount changes the flags of the existing mount and keeps its files, so the item is
        // still there but no trash folder can be made beside it.
        QCOMPARE(::mount(nullptr, volume.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        QVERIFY(!Trash::canTake(item, context()));
        // The home's own volume is still writable, so the refusal depends on the item's drive and
        // not on the Trash in general.
        QVERIFY(Trash::canTake(freshFolder(), context()));
        const CleanOutcome outcome = Cleaner::apply(CleanAction::trash(), itemAt(item), context());
        // The item is not copied to the Trash in home as a way out: the action fails and the file
        // stays where it was.
        QCOMPARE(outcome.error, std::optional(Failure{OutcomeCode::noVolumeTrash}));
        QCOMPARE(readAll(item + "/out.o"), QByteArray("object\n"));
    }

    // A drive mounted over the item's former folder since it went to the Trash: putting it back
    // would write onto that drive, so it stays in the Trash.
    void undoIntoAFolderMountedOverSinceIsRefused() {
        const FilePath folder = freshFolder() + "/proj";
        const FilePath item = folder + "/build";
        QVERIFY(Fixture::writeFile(item + "/out.o", "object\n"));
        const CleanOutcome outcome = Cleaner::apply(CleanAction::trash(), itemAt(item), context());
        QCOMPARE(outcome.error, std::nullopt);
        // The folder exists already and is covered by the new mount. What was in it is hidden, not
        // removed, and shows again after the unmount.
        if (!mountVolume(folder, "1m"))
            QSKIP("mounting a tmpfs needs root");
        QCOMPARE(
            Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
            std::optional(Failure{.code = OutcomeCode::originalFolderMounted, .fromTrash = true}));
        QCOMPARE(readAll(*outcome.movedTo + "/out.o"), QByteArray("object\n"));
        // As the info file is still the recorded one, the item remains a complete Trash entry and
        // can be put back later.
        QVERIFY(Trash::holdsInfo(*outcome.placed));
        // The mounted drive must be empty: not even a folder on the way may have been made on it.
        QCOMPARE(listing(folder), QList<QByteArray>{});

        ::umount2(folder.constData(), MNT_DETACH);
        // Taken off the list since the folder is unmounted by hand here; cleanup() would otherwise
        // try it a second time.
        mounts_.removeAll(folder);
        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
                 std::nullopt);
        QCOMPARE(readAll(item + "/out.o"), QByteArray("object\n"));
    }

    // The trash of a volume is "$topdir/.Trash/<uid>" when .Trash is a real folder with the sticky
    // bit, and "$topdir/.Trash-<uid>" in the other cases. For the user id 1000 these are
    // ".Trash/1000" and ".Trash-1000".
    void trashOnAnotherVolumeUsesItsTopTrash_data() {
        QTest::addColumn<QByteArray>("mount");  // tmpfs, or a bind mount of the home's own drive
        QTest::addColumn<QByteArray>("shared"); // what $topdir/.Trash is beforehand
        QTest::addColumn<QByteArray>("expected");
        const QByteArray uid = QByteArray::number(::geteuid());
        QTest::newRow("none") << QByteArray("tmpfs") << QByteArray() << ".Trash-" + uid;
        QTest::newRow("sticky folder")
            << QByteArray("tmpfs") << QByteArray("sticky") << ".Trash/" + uid;
        QTest::newRow("folder without sticky bit")
            << QByteArray("tmpfs") << QByteArray("plain") << ".Trash-" + uid;
        QTest::newRow("link to a sticky folder")
            << QByteArray("tmpfs") << QByteArray("link") << ".Trash-" + uid;
        // A bind mount has the same device number as its source, yet rename() between two mounts
        // fails. A check by device number alone would choose the Trash in home, and the move there
        // would not work.
        QTest::newRow("same-drive bind mount")
            << QByteArray("bind") << QByteArray() << ".Trash-" + uid;
        QTest::newRow("same-drive bind mount, sticky folder")
            << QByteArray("bind") << QByteArray("sticky") << ".Trash/" + uid;
    }
    // Mounts the volume, puts the row's kind of .Trash at its top, and follows one item there and
    // back.
    void trashOnAnotherVolumeUsesItsTopTrash() {
        QFETCH(QByteArray, mount);
        QFETCH(QByteArray, shared);
        QFETCH(QByteArray, expected);
        const FilePath volume = freshFolder() + "/volume";
        if (mount == "bind") {
            if (!Fixture::isRoot())
                QSKIP("bind mounts need root");
            // The source lies on the home's own drive, which is what sets these rows apart from
            // the tmpfs ones.
            const FilePath source = freshFolder();
            QVERIFY(Fixture::makeDir(volume));
            QCOMPARE(::mount(source.constData(), volume.constData(), nullptr, MS_BIND, nullptr), 0);
            mounts_.append(volume);
        } else if (!mountVolume(volume, "4m")) {
            QSKIP("mounting a tmpfs needs root");
        }
        if (shared == "sticky" || shared == "plain") {
            QCOMPARE(::mkdir((volume + "/.Trash").constData(), 0777), 0);
            // The mode given to mkdir is cut by the process umask, so the wanted bits are set
            // again with chmod.
            QCOMPARE(::chmod((volume + "/.Trash").constData(), shared == "sticky" ? 01777 : 0777),
                     0);
        } else if (shared == "link") {
            // The target has the sticky bit, so only the fact that .Trash is a link speaks against
            // it. Items going through it would end up outside the volume.
            const FilePath elsewhere = freshOutside();
            QCOMPARE(::chmod(elsewhere.constData(), 01777), 0);
            QVERIFY(Fixture::makeSymlink(elsewhere, volume + "/.Trash"));
        }
        const FilePath item = volume + "/proj/build";
        QVERIFY(Fixture::writeFile(item + "/out.o", "object\n"));

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::trash(), itemAt(item, 99), context());
        QCOMPARE(outcome.error, std::nullopt);
        QCOMPARE(outcome.movedTo, std::optional(volume + '/' + expected + "/files/build"));
        const FilePath info = volume + '/' + expected + "/info/build.trashinfo";
        // On a volume's own trash the path is relative to the top of the mount, so it still fits
        // when the drive is mounted at another place next time.
        QVERIFY2(readAll(info).contains("\nPath=proj/build\n"), readAll(info).constData());

        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
                 std::nullopt);
        QCOMPARE(readAll(item + "/out.o"), QByteArray("object\n"));
        QVERIFY(!exists(info));
    }

    // One row puts the links inside the item, the other makes the item itself a link. In both only
    // the links may go, not what they point to.
    void deleteNeverFollowsLinks_data() {
        QTest::addColumn<bool>("itemIsLink");
        QTest::newRow("folder inside swapped for a link") << false;
        QTest::newRow("item itself a link") << true;
    }
    // `precious` has a nested file too, so a removal that goes one level through a link as well as
    // one that goes deeper would change the snapshot.
    void deleteNeverFollowsLinks() {
        QFETCH(bool, itemIsLink);
        const FilePath precious = freshOutside();
        QVERIFY(Fixture::writeFile(precious + "/keep.txt", "keep\n"));
        QVERIFY(Fixture::writeFile(precious + "/sub/keep.txt", "keep\n"));
        const auto before = snapshot(precious);

        const FilePath item = freshFolder() + "/node_modules";
        if (itemIsLink) {
            QVERIFY(Fixture::makeSymlink(precious, item));
        } else {
            QVERIFY(Fixture::writeFile(item + "/pkg/lib/index.js", "x"));
            // A link to a file and one to a folder, as the two are told apart only when someone
            // follows them.
            QVERIFY(Fixture::makeSymlink(precious + "/keep.txt", item + "/pkg/file-link"));
            QVERIFY(Fixture::makeSymlink(precious, item + "/pkg/folder-link"));
            // After the scan, a folder inside is replaced by a link to the precious folder.
            QCOMPARE(::rename((item + "/pkg/lib").constData(), (item + "/old-lib").constData()), 0);
            QVERIFY(Fixture::makeSymlink(precious, item + "/pkg/lib"));
        }

        // Deleting reports the size given to the item and has nothing to put back, so the
        // remaining members are empty.
        QCOMPARE(Cleaner::apply(CleanAction::deleteItem(), itemAt(item, 500), context()),
                 (CleanOutcome{500, std::nullopt, std::nullopt, std::nullopt}));
        QVERIFY(!exists(item));
        QCOMPARE(snapshot(precious), before);
    }

    // Checks the two actions that have to walk a tree: a delete, and a move across volumes, which
    // copies and then removes.
    void deepChainsNeedFewDescriptors() {
        const FilePath folder = freshFolder();
        QVERIFY(makeChain(folder + "/deep", 2000));
        // Declared after the chain was built and in force until the function returns, so it covers
        // the move further down too.
        const FewDescriptors few;
        QCOMPARE(
            Cleaner::apply(CleanAction::deleteItem(), itemAt(folder + "/deep"), context()).error,
            std::nullopt);
        QVERIFY(!exists(folder + "/deep"));

        const FilePath volume = freshFolder() + "/volume";
        if (!mountVolume(volume, "64m"))
            QSKIP("mounting a tmpfs needs root");
        // The first chain was deleted above, so the same name can be used again. It is built under
        // the lowered limit, which works as makeChain() holds two folders at most.
        QVERIFY(makeChain(folder + "/deep", 2000));
        const CleanOutcome moved =
            Cleaner::apply(CleanAction::moveTo(volume), itemAt(folder + "/deep", 10), context());
        QCOMPARE(moved.error, std::nullopt);
        QCOMPARE(moved.freed, 10);
        QCOMPARE(moved.movedTo, std::optional(volume + "/deep"));
        bool bottom = false;
        // Counting the levels and finding the bottom file shows that the copy did not stop
        // halfway, which the absence of an error alone would not prove.
        QCOMPARE(chainDepth(volume + "/deep", &bottom), 2000);
        QVERIFY(bottom);
        QVERIFY(!exists(folder + "/deep"));
    }

    // Emptying cuts only the one regular file at the item's name: never through a link to
    // another file, never data that another name shares.
    // Go's module cache makes its folders and files read-only on purpose. Their owner, not the
    // administrator (who ignores permissions), can still have the tree removed whole; a tree
    // that cannot go whole is not touched at all, and the item's own folder is never changed.
    void readOnlyTreeGoesWholeOrNotAtAll_data() {
        // "erase" is a deletion too, but of an item that already lies in the Trash. An empty
        // `refusal` means the action has to succeed.
        QTest::addColumn<QByteArray>("action"); // delete or move to another drive
        QTest::addColumn<QByteArray>("obstacle");
        QTest::addColumn<std::optional<OutcomeCode>>("refusal");
        const std::optional<OutcomeCode> none;
        QTest::newRow("delete") << QByteArray("delete") << QByteArray() << none;
        QTest::newRow("move to another drive") << QByteArray("move") << QByteArray() << none;
        QTest::newRow("delete from the Trash") << QByteArray("erase") << QByteArray() << none;
        // The two codes differ by action although the obstacle is the same: a delete reports
        // notDeletable, a move to another drive notRemovable.
        QTest::newRow("delete, another owner's folder inside")
            << QByteArray("delete") << QByteArray("foreign")
            << std::optional(OutcomeCode::notDeletable);
        QTest::newRow("move, another owner's folder inside")
            << QByteArray("move") << QByteArray("foreign")
            << std::optional(OutcomeCode::notRemovable);
        QTest::newRow("delete, read-only folder holding the item")
            << QByteArray("delete") << QByteArray("parent")
            << std::optional(OutcomeCode::notDeletable);
    }
    // Builds a read-only module tree in a home of its own, applies the action as an ordinary user,
    // and compares the result from outside. The order matters: write the files, hand them over to
    // the user, add the obstacle, and take the write permission away last.
    void readOnlyTreeGoesWholeOrNotAtAll() {
        QFETCH(QByteArray, action);
        QFETCH(QByteArray, obstacle);
        QFETCH(std::optional<OutcomeCode>, refusal);
        if (obstacle == "foreign" && !Fixture::isRoot())
            QSKIP("another owner's folder needs root to make");
        // The user's own home, which the ordinary user can reach.
        QCOMPARE(::chmod(root().constData(), 0711), 0);
        // A separate home per row, since its content changes owner below; the common home of the
        // other tests stays with the user who runs them.
        const FilePath userHome = root() + "/user" + QByteArray::number(++folders_);
        const FilePath trash = userHome + "/.local/share/Trash";
        const FilePath item = action == "erase" ? trash + "/files/mod" : userHome + "/go/pkg/mod";
        // An item in the Trash comes with an info file. When the item is erased this one has to go
        // too, which is checked at the end.
        if (action == "erase")
            QVERIFY(Fixture::writeFile(trash + "/info/mod.trashinfo",
                                       "[Trash Info]\nPath=" + userHome +
                                           "/go/pkg/mod\n"
                                           "DeletionDate=2024-01-02T03:04:05\n"));
        QVERIFY(Fixture::writeFile(item + "/cache/download/example.com/a/@v/v1.0.0.zip", "zip\n"));
        QVERIFY(Fixture::writeFile(item + "/example.com/a@v1.0.0/go.mod", "module a\n"));
        QVERIFY(Fixture::makeDir(item + "/example.com/a@v1.0.0/empty"));
        QVERIFY(Fixture::makeDir(item + "/example.com/locked"));
        // Without root the files already belong to the user who runs the test, so there is nothing
        // to hand over.
        if (Fixture::isRoot())
            QVERIFY(Fixture::chownTree(userHome, Fixture::ordinaryUser));
        // Made after the change of owner, so this folder still belongs to root. With mode 0755 the
        // user can look into it but neither remove keep.txt nor change the mode, so the tree
        // cannot go whole.
        if (obstacle == "foreign") {
            QVERIFY(Fixture::writeFile(item + "/example.com/foreign/keep.txt", "keep\n"));
            QCOMPARE(::chmod((item + "/example.com/foreign").constData(), 0755), 0);
        }
        // Read-only everywhere, deepest first; one folder may not even be listed (which a copy
        // to another drive could not read either).
        for (const char* file :
             {"/cache/download/example.com/a/@v/v1.0.0.zip", "/example.com/a@v1.0.0/go.mod"})
            QCOMPARE(::chmod((item + file).constData(), 0444), 0);
        QCOMPARE(::chmod((item + "/example.com/locked").constData(), action == "move" ? 0555 : 0),
                 0);
        // The last, empty name stands for the item itself. Its mode matters as well: its entries
        // cannot be removed while it is 0555.
        for (const char* folder :
             {"/cache/download/example.com/a/@v", "/cache/download/example.com/a",
              "/cache/download/example.com", "/cache/download", "/cache",
              "/example.com/a@v1.0.0/empty", "/example.com/a@v1.0.0", "/example.com", ""})
            QCOMPARE(::chmod((item + folder).constData(), 0555), 0);
        // For "/u/go/pkg/mod" this is "/u/go/pkg", the folder whose entry for the item has to be
        // removed.
        const FilePath parent = item.left(item.lastIndexOf('/'));
        // Removing the item needs write permission here. The owner could grant it to himself, but
        // this folder does not belong to the item, so a refusal is expected.
        if (obstacle == "parent")
            QCOMPARE(::chmod(parent.constData(), 0555), 0);
        struct stat parentBefore {};
        QCOMPARE(::lstat(parent.constData(), &parentBefore), 0);
        const auto before = Fixture::treeDigest(item);

        FilePath drive;
        if (action == "move") {
            drive = freshFolder() + "/drive";
            // The top of a fresh tmpfs belongs to root, who mounts it; mode 1777 lets the ordinary
            // user write there.
            if (!mountVolume(drive, "4m,mode=1777"))
                QSKIP("mounting a tmpfs needs root");
        }
        const Core::ScanContext userContext(userHome);
        const CleanAction cleanAction =
            action == "move" ? CleanAction::moveTo(drive) : CleanAction::deleteItem();
        ScanItem scanned = itemAt(item, 4096);
        // The category marks the item as content of the Trash, matching the place where it was
        // built above.
        if (action == "erase")
            scanned.category = CleanupCategory::trash;
        // Permissions do not hold root back, so the action has to run as an ordinary user to mean
        // anything. The answer travels as bytes, "done" or the error code and errno with a space
        // between them.
        const std::optional<QByteArray> answer = Fixture::asOrdinaryUser([&] {
            const CleanOutcome outcome = Cleaner::apply(cleanAction, scanned, userContext);
            return outcome.error ? QByteArray::number(int(outcome.error->code)) + ' ' +
                                       QByteArray::number(outcome.error->errorNumber)
                                 : QByteArray("done");
        });
        // No answer at all means that running as the other user failed, which is different from an
        // action that was refused.
        QVERIFY(answer);
        struct stat parentAfter {};
        QCOMPARE(::lstat(parent.constData(), &parentAfter), 0);
        // Checked for success and refusal alike: a mode changed for the time of the removal has to
        // be back, too.
        QCOMPARE(parentAfter.st_mode, parentBefore.st_mode);
        if (!refusal) {
            QCOMPARE(*answer, QByteArray("done"));
            QVERIFY(!exists(item));
            // Only the "erase" row wrote this file; in the others the check holds from the start.
            QVERIFY(!exists(trash + "/info/mod.trashinfo"));
            if (action == "move")
                QCOMPARE(readAll(drive + "/mod/example.com/a@v1.0.0/go.mod"),
                         QByteArray("module a\n"));
            return;
        }
        // Only the code before the space is compared, as the table says nothing about the errno
        // that goes with it.
        QCOMPARE(answer->split(' ').first(), QByteArray::number(int(*refusal)));
        // A refusal after the first files were removed, or after folders were made writable for
        // it, would leave a tree that differs from the one before.
        QCOMPARE(Fixture::treeDigest(item), before);
        // Nothing may have been copied before the refusal, or the drive would keep a partial tree.
        if (action == "move")
            QCOMPARE(listing(drive), QList<QByteArray>{});
    }

    // Shapes that are no regular file by themselves give notAFile, even when a link leads to one.
    // A second hard link is a regular file, but cutting it would cut the data under its other name
    // too, so it has a code of its own.
    void emptyFile_data() {
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<std::optional<OutcomeCode>>("error"); // nothing: success
        const std::optional notAFile = OutcomeCode::notAFile;
        const std::optional shared = OutcomeCode::sharedLink;
        QTest::newRow("file") << QByteArray("file") << std::optional<OutcomeCode>();
        QTest::newRow("folder") << QByteArray("folder") << notAFile;
        QTest::newRow("link to a file in home") << QByteArray("link in") << notAFile;
        QTest::newRow("link to a file outside") << QByteArray("link out") << notAFile;
        QTest::newRow("dangling link") << QByteArray("dangling") << notAFile;
        // Opening a pipe for writing waits until someone reads from it, so this row would hang if
        // the item were opened before its type is known.
        QTest::newRow("named pipe") << QByteArray("fifo") << notAFile;
        QTest::newRow("hard link to a file in home") << QByteArray("hard in") << shared;
        QTest::newRow("hard link to a file outside") << QByteArray("hard out") << shared;
    }
    // Besides the item there are two files it may lead to, one outside home and one beside it.
    // Both must be unchanged in each row, including the one that succeeds.
    void emptyFile() {
        QFETCH(QByteArray, shape);
        QFETCH(std::optional<OutcomeCode>, error);
        const FilePath folder = freshFolder();
        const FilePath canaries = freshOutside();
        const FilePath canary = canaries + "/authorized_keys";
        QVERIFY(Fixture::makeFile(canary, 100000));
        const FilePath item = folder + "/b.log";
        const FilePath sibling = folder + "/logs/real.log"; // another name the log may reach
        QVERIFY(Fixture::makeFile(sibling, 100000));
        if (shape == "file")
            QVERIFY(Fixture::makeFile(item, 100000));
        else if (shape == "folder")
            QVERIFY(Fixture::writeFile(item + "/inner.log", "inner\n"));
        else if (shape == "link in")
            QVERIFY(Fixture::makeSymlink(sibling, item));
        else if (shape == "link out")
            QVERIFY(Fixture::makeSymlink(canary, item));
        else if (shape == "dangling")
            QVERIFY(Fixture::makeSymlink(folder + "/missing.log", item));
        else if (shape == "fifo")
            QCOMPARE(::mkfifo(item.constData(), 0600), 0);
        else
            QCOMPARE(::link((shape == "hard in" ? sibling : canary).constData(), item.constData()),
                     0);
        // Taken after the item was made: a hard link to the canary is already in place at this
        // point.
        const auto canariesBefore = snapshot(canaries);
        const QByteArray siblingBefore = readAll(sibling);

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::emptyFile(), itemAt(item, 98304), context());
        if (!error) {
            // The file has 100000 bytes, the outcome reports 98304: the freed size comes from the
            // item and is not measured again.
            QCOMPARE(outcome, (CleanOutcome{98304, std::nullopt, std::nullopt, std::nullopt}));
            QCOMPARE(QFileInfo(QFile::decodeName(item)).size(), 0);
        } else {
            QCOMPARE(outcome, CleanOutcome::failure(*error));
        }
        QCOMPARE(snapshot(canaries), canariesBefore);
        QCOMPARE(readAll(sibling), siblingBefore);
        if (shape == "folder")
            QCOMPARE(readAll(item + "/inner.log"), QByteArray("inner\n"));
        // Emptying keeps the name. exists() looks at the entry itself, so this holds for the
        // dangling link as well.
        QVERIFY(exists(item));
    }

    // The counter starts at 2 and goes up to the first free name: with "App" and "App 2" taken the
    // answer is "App 3". It is added at the very end, after an extension.
    void uniqueDestination_data() {
        QTest::addColumn<QList<QByteArray>>("taken");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("free") << QList<QByteArray>{} << QByteArray("App") << QByteArray("App");
        QTest::newRow("App and App 2 taken")
            << QList<QByteArray>{"App", "App 2"} << QByteArray("App") << QByteArray("App 3");
        QTest::newRow("counter after the extension")
            << QList<QByteArray>{"notes.txt"} << QByteArray("notes.txt")
            << QByteArray("notes.txt 2");
        QTest::newRow("a dangling link takes the name")
            << QList<QByteArray>{"@App"} << QByteArray("App") << QByteArray("App 2");
    }
    void uniqueDestination() {
        QFETCH(QList<QByteArray>, taken);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        const FilePath folder = freshFolder();
        for (const QByteArray& entry : taken) {
            // A leading "@" in the table stands for a link to nowhere. A check that follows links
            // would call that name free, and the move would run into the link.
            if (entry.startsWith('@'))
                QVERIFY(Fixture::makeSymlink("/nowhere", folder + '/' + entry.mid(1)));
            else
                QVERIFY(Fixture::makeDir(folder + '/' + entry));
        }
        // Both arguments end in a slash, so the row also shows that the name is taken from
        // "/elsewhere/App/" as "App" and that the result has no doubled slash.
        QCOMPARE(Cleaner::uniqueDestination("/elsewhere/" + name + '/', folder + '/'),
                 folder + '/' + expected);
    }

    // The target already has "App" and "App 2", so the move also proves that it uses the next free
    // name and does not merge with a folder that is there.
    void moveWithinOneVolume() {
        const FilePath item = freshFolder() + "/App";
        makeProject(item, freshOutside());
        const auto before = snapshot(item);
        const FilePath destination = freshFolder();
        QVERIFY(Fixture::makeDir(destination + "/App"));
        QVERIFY(Fixture::makeDir(destination + "/App 2"));

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::moveTo(destination), itemAt(item, 5000), context());
        QCOMPARE(outcome.error, std::nullopt);
        // The bytes stay on the same volume, so nothing is gained, whatever size the item has.
        QCOMPARE(outcome.freed, 0);
        QCOMPARE(outcome.movedTo, std::optional(destination + "/App 3"));
        // The expected record is built from the entry at its new place. A rename keeps the inode,
        // so its identity can be read after the move.
        PlacedEntry expected = placedAt(destination + "/App 3");
        // The mount that is recorded is that of the item's former folder. This folder still exists
        // after the move, so its id can be asked for now.
        expected.fromMount =
            MountPoints::mountIdOf(AT_FDCWD, item.left(item.lastIndexOf('/')).constData())
                .value_or(0);
        QCOMPARE(outcome.placed, std::optional(expected));
        QVERIFY(!exists(item));
        QCOMPARE(snapshot(destination + "/App 3"), before);
        QCOMPARE(Cleaner::volumeIdentifier(item), Cleaner::volumeIdentifier(destination));
    }

    // A rename cannot cross volumes, so the tree is copied and the source removed. The way back
    // has to do the same in the other direction.
    void moveToAnotherVolumeCopiesWholeThenRemoves() {
        const FilePath item = freshFolder() + "/App";
        makeProject(item, freshOutside());
        const auto before = snapshot(item);
        const FilePath drive = freshFolder() + "/drive";
        if (!mountVolume(drive, "4m"))
            QSKIP("mounting a tmpfs needs root");
        QVERIFY(Cleaner::volumeIdentifier(drive) != Cleaner::volumeIdentifier(item));
        // A path that does not exist yet is judged by its nearest existing ancestor, here the
        // drive itself. The volume of a target can thus be known before it is made.
        QCOMPARE(Cleaner::volumeIdentifier(drive + "/not/yet"), Cleaner::volumeIdentifier(drive));

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::moveTo(drive), itemAt(item, 5000), context());
        QCOMPARE(outcome.error, std::nullopt);
        // Here the source volume does get its space back, so the size is reported, unlike the 0 of
        // a move within one volume.
        QCOMPARE(outcome.freed, 5000);
        QCOMPARE(outcome.movedTo, std::optional(drive + "/App"));
        QVERIFY(!exists(item));
        // The copy has to reproduce modes and times to the nanosecond, also for the read-only
        // folder, which must have been filled before it lost its write permission.
        QCOMPARE(snapshot(drive + "/App"), before);
        struct stat a {
        }, b{};
        // The snapshot would be the same for two separate files of equal content, so the shared
        // inode of the hard-linked pair is checked here.
        QCOMPARE(::lstat((drive + "/App/data/a.bin").constData(), &a), 0);
        QCOMPARE(::lstat((drive + "/App/data/a-again.bin").constData(), &b), 0);
        QCOMPARE(a.st_ino, b.st_ino);

        // Back across the volumes into a parent that was deleted meanwhile.
        QCOMPARE(::rmdir(item.left(item.lastIndexOf('/')).constData()), 0);
        QCOMPARE(Cleaner::moveBack(drive + "/App", item, *outcome.placed, context()), std::nullopt);
        QCOMPARE(snapshot(item), before);
        // After the undo the drive must be as empty as before, with no trace of the copy.
        QCOMPARE(listing(drive), QList<QByteArray>{});
    }

    // Six files of 512 KiB make 3 MiB, three times the size of the drive, so the copy has to fail
    // after it has begun.
    void moveToAFullVolumeLeavesTheSourceWhole() {
        const FilePath item = freshFolder() + "/Big";
        makeProject(item, freshOutside());
        for (int i = 0; i < 6; ++i)
            QVERIFY(Fixture::makeFile(item + "/assets/blob" + QByteArray::number(i), 512 * 1024));
        const auto before = snapshot(item);
        const FilePath drive = freshFolder() + "/drive";
        if (!mountVolume(drive, "1m"))
            QSKIP("mounting a tmpfs needs root");
        // "Big" is taken, so the copy would go to "Big 2". That keeps the half-made copy apart
        // from a folder that was there before and has to stay.
        QVERIFY(Fixture::makeDir(drive + "/Big"));

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::moveTo(drive), itemAt(item, 5000), context());
        // The system's error number is handed on, so the user can be told that the drive is full.
        QCOMPARE(outcome, CleanOutcome::failure(Failure::system(ENOSPC)));
        // The source may only be removed after the whole copy is in place; a removal along the way
        // would show here.
        QCOMPARE(snapshot(item), before);
        QCOMPARE(listing(drive), QList<QByteArray>{"Big"}); // no "Big 2" left behind
        QCOMPARE(listing(drive + "/Big"), QList<QByteArray>{});
    }

    // The undo does not look for another name as a move does: it either restores the exact path or
    // fails. The error carries the name that is in the way, and both files keep their content.
    void moveBackRefusesAnOccupiedPlace() {
        const FilePath folder = freshFolder();
        QVERIFY(Fixture::writeFile(folder + "/moved/notes.txt", "moved\n"));
        QVERIFY(Fixture::writeFile(folder + "/notes.txt", "new\n"));
        QCOMPARE(Cleaner::moveBack(folder + "/moved/notes.txt", folder + "/notes.txt",
                                   placedAt(folder + "/moved/notes.txt"), context()),
                 std::optional(Failure{OutcomeCode::placeTaken, 0, "notes.txt"}));
        QCOMPARE(readAll(folder + "/moved/notes.txt"), QByteArray("moved\n"));
        QCOMPARE(readAll(folder + "/notes.txt"), QByteArray("new\n"));
    }

    // "was/here" does not exist, but its ancestor `folder` does, so the two levels are made again.
    // When the top folder below home is gone too, the answer is originalFolderGone, see
    // undoStaysInsideTheAllowedPlaces.
    void moveBackRecreatesTheFormerFolder() {
        const FilePath folder = freshFolder();
        QVERIFY(Fixture::writeFile(folder + "/moved/App/a.txt", "a\n"));
        const PlacedEntry placed = placedAt(folder + "/moved/App");
        QCOMPARE(
            Cleaner::moveBack(folder + "/moved/App", folder + "/was/here/App", placed, context()),
            std::nullopt);
        QCOMPARE(readAll(folder + "/was/here/App/a.txt"), QByteArray("a\n"));
        QVERIFY(!exists(folder + "/moved/App"));
        // The entry has gone back already, so a second undo with the same record finds nothing to
        // take and has to report an error.
        QVERIFY(Cleaner::moveBack(folder + "/moved/App", folder + "/again/App", placed, context())
                    .has_value());
    }

    // Undo goes back only the way a clean could have come: through real folders below an
    // allowed place. Anything else leaves the item in the Trash and everything else as it was.
    void undoStaysInsideTheAllowedPlaces_data() {
        // The change is made after the item went to the Trash. In the last two rows the disk stays
        // as it is, and the undo is asked for a place that no clean would have admitted.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<OutcomeCode>("error"); // the item is left in the Trash
        const OutcomeCode replaced = OutcomeCode::wayBackReplaced;
        const OutcomeCode protectedPlace = OutcomeCode::placeProtected;
        QTest::newRow("folder on the way now a link") << QByteArray("link") << replaced;
        QTest::newRow("link to a folder without the rest")
            << QByteArray("link to empty") << replaced;
        QTest::newRow("folder on the way now a file") << QByteArray("file") << replaced;
        QTest::newRow("top folder gone") << QByteArray("gone") << OutcomeCode::originalFolderGone;
        QTest::newRow("protected place") << QByteArray("protected") << protectedPlace;
        QTest::newRow("outside home") << QByteArray("outside") << protectedPlace;
    }
    // Trashes an item three levels deep, changes the way back, and then expects the failure with
    // the item, its info file, the home and the outside folder as they were.
    void undoStaysInsideTheAllowedPlaces() {
        QFETCH(QByteArray, change);
        QFETCH(OutcomeCode, error);
        // Placed directly in home and not in a fresh folder, so that removing it in the "gone" row
        // takes away the top folder of the path.
        const FilePath root = home() + "/undo-" + QByteArray::number(++folders_);
        FilePath original = root + "/q/r/node_modules";
        QVERIFY(Fixture::writeFile(original + "/pkg/index.js", "x\n"));
        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::trash(), itemAt(original), context());
        QVERIFY(outcome.movedTo && outcome.placed);
        const auto trashed = snapshot(*outcome.movedTo);

        const FilePath elsewhere = freshOutside();
        if (change == "link" || change == "link to empty" || change == "file") {
            // With "r" in the link's target the path "q/r" resolves through the link, so the undo
            // would put the item outside home. Without it the undo could make "r" there, which
            // must not happen either.
            if (change == "link")
                QVERIFY(Fixture::makeDir(elsewhere + "/r"));
            QCOMPARE(::rename((root + "/q").constData(), (root + "/q-old").constData()), 0);
            QVERIFY(change == "file" ? Fixture::writeFile(root + "/q", "file\n")
                                     : Fixture::makeSymlink(elsewhere, root + "/q"));
        } else if (change == "gone") {
            QVERIFY(Fixture::removeTree(root));
        } else if (change == "protected") {
            // Only the argument changes; the item was trashed from an ordinary folder.
            original = home() + "/Library/Caches";
        } else if (change == "outside") {
            original = elsewhere + "/q/r/node_modules";
        }
        const auto elsewhereBefore = snapshot(elsewhere);
        // The Trash lies in this home, so one snapshot covers it together with the folders on the
        // way back. A folder that was made and left behind before the refusal would show up.
        const auto homeBefore = snapshot(home());

        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, original, *outcome.placed, context()),
                 std::optional(Failure{.code = error, .fromTrash = true}));
        QCOMPARE(snapshot(*outcome.movedTo), trashed);
        QVERIFY(exists(outcome.placed->infoFile));
        QCOMPARE(snapshot(elsewhere), elsewhereBefore);
        QCOMPARE(snapshot(home()), homeBefore);
    }

    // Undo takes back only the entry it put there; whatever took its name since is left alone.
    void undoTakesBackOnlyWhatItPut_data() {
        // In each row the path in the Trash or at the target is the same as recorded, but the
        // entry or its info file is not. A check by name alone would move someone else's file.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<Failure>("error");
        const Failure notInTrash{.code = OutcomeCode::notThere, .fromTrash = true};
        QTest::newRow("Trash emptied, another item trashed under the name")
            << QByteArray("refilled") << notInTrash;
        QTest::newRow("item gone from the Trash") << QByteArray("gone") << notInTrash;
        QTest::newRow("info file written anew") << QByteArray("info") << notInTrash;
        // A plain move has no Trash entry behind it, so `fromTrash` is false and the user is not
        // sent to look there.
        QTest::newRow("moved item replaced")
            << QByteArray("moved") << Failure{.code = OutcomeCode::notThere, .fromTrash = false};
    }
    // Each row replaces or removes what the action left behind, then tries the undo with the old
    // record. The former place has to stay empty and the present files unchanged.
    void undoTakesBackOnlyWhatItPut() {
        QFETCH(QByteArray, change);
        QFETCH(Failure, error);
        const QByteArray name = "item-" + QByteArray::number(++folders_);
        const FilePath ours = freshFolder() + '/' + name;
        QVERIFY(Fixture::writeFile(ours, "ours\n"));
        const CleanAction action =
            change == "moved" ? CleanAction::moveTo(freshFolder()) : CleanAction::trash();
        const CleanOutcome outcome = Cleaner::apply(action, itemAt(ours), context());
        QVERIFY(outcome.movedTo && outcome.placed);
        const FilePath current = *outcome.movedTo;
        const FilePath info = outcome.placed->infoFile;

        FilePath theirs; // the entry that holds the name now, if any
        if (change == "refilled" || change == "gone") {
            // unlink is enough because the item is a single file.
            QCOMPARE(::unlink(current.constData()), 0);
            QCOMPARE(::unlink(info.constData()), 0);
            if (change == "refilled") {
                // Another program trashes an item of the same name under the freed name.
                theirs = freshFolder() + '/' + name;
                // The strange entry gets a valid info file that names another origin, so the Trash
                // is consistent in itself and just not ours.
                QVERIFY(Fixture::writeFile(current, "theirs\n"));
                QVERIFY(Fixture::writeFile(info, "[Trash Info]\nPath=" + theirs +
                                                     "\nDeletionDate=2024-01-02T03:04:05\n"));
            }
        } else if (change == "info") {
            // Kept aside rather than unlinked: a file system without birth times may give a
            // new file the freed inode, and then no one could tell the two apart.
            const QByteArray content = readAll(info);
            QCOMPARE(::rename(info.constData(), (freshFolder() + "/held-info").constData()), 0);
            // The content is byte for byte the same, so only the identity of the file can tell
            // that this is not the info file the action wrote.
            QVERIFY(Fixture::writeFile(info, content));
        } else {
            QCOMPARE(::rename(current.constData(), (current + "-ours").constData()), 0);
            QVERIFY(Fixture::writeFile(current, "theirs\n"));
        }
        // In the "gone" row both reads give the marker of readAll() for a file that cannot be
        // opened, before and after alike, so the comparison proves that nothing was made under
        // those names. The moved item has no info file, which reads the same way.
        const QByteArray infoBefore = readAll(info);
        const QByteArray currentBefore = readAll(current);

        QCOMPARE(Cleaner::moveBack(current, ours, *outcome.placed, context()),
                 std::optional(error));
        QVERIFY(!exists(ours));
        QCOMPARE(readAll(current), currentBefore);
        QCOMPARE(readAll(info), infoBefore);
    }

    // Taking an item out of its folder and putting it back leaves the folder's times as they
    // were: the scan reads a project's idleness from them.
    void cleanAndUndoKeepTheFolderTimes_data() {
        // Both actions take the entry out of its folder by other means, the Trash or another
        // folder, but the folder it leaves is treated the same.
        QTest::addColumn<bool>("toTrash");
        QTest::newRow("trash") << true;
        QTest::newRow("move") << false;
    }
    void cleanAndUndoKeepTheFolderTimes() {
        QFETCH(bool, toTrash);
        const FilePath project = freshFolder() + "/idle-project";
        const FilePath item = project + "/node_modules";
        QVERIFY(Fixture::writeFile(item + "/pkg/index.js", "x\n"));
        // Set after the item was written, since making "node_modules" gives the project folder the
        // present time.
        QVERIFY(Fixture::setModified(project, 1'500'000'000));
        // Reads modification and access time of the project folder in whole seconds. lstat does
        // not open the folder, so asking does not change the answer.
        const auto times = [&] {
            struct stat st {};
            ::lstat(project.constData(), &st);
            return std::pair(qint64(st.st_mtim.tv_sec), qint64(st.st_atim.tv_sec));
        };
        const auto before = times();

        const CleanAction action =
            toTrash ? CleanAction::trash() : CleanAction::moveTo(freshFolder());
        const CleanOutcome outcome = Cleaner::apply(action, itemAt(item), context());
        QVERIFY(outcome.movedTo && outcome.placed);
        QVERIFY(!exists(item));
        // Removing an entry sets the folder's modification time, so the old one has to be put back
        // after the action. The same holds for the undo, which adds an entry.
        QCOMPARE(times(), before);
        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
                 std::nullopt);
        QVERIFY(exists(item));
        QCOMPARE(times(), before);
    }

    // The cut must not split a character, and each "é" takes two bytes. 125 of them and ".log"
    // make 250 + 4 = 254 bytes.
    void longNamesAreCutBetweenCharactersInTheTrash_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kept"); // bytes of the name that the Trash name keeps
        QByteArray accents;
        for (int i = 0; i < 125; ++i)
            accents += "\xc3\xa9";
        // 237 bytes fit; the 237th would be the first half of a character.
        QTest::newRow("UTF-8") << accents + ".log" << 236;
        // With one odd byte in front, 237 bytes end exactly after the 118th accent (1 + 236), so
        // the full length is used. In the row above 236 bytes are 118 whole accents.
        QTest::newRow("not UTF-8") << '\xff' + accents + ".lo" << 237;
    }
    void longNamesAreCutBetweenCharactersInTheTrash() {
        QFETCH(QByteArray, name);
        QFETCH(int, kept);
        // 254 bytes are a valid name, but ".trashinfo" adds 10 and the usual limit is 255. Cut to
        // 237, the info name has 247 bytes.
        QCOMPARE(name.size(), 254);
        const FilePath item = freshFolder() + '/' + name;
        QVERIFY(Fixture::writeFile(item, "long\n"));
        const CleanOutcome outcome = Cleaner::apply(CleanAction::trash(), itemAt(item), context());
        QVERIFY(outcome.movedTo && outcome.placed);
        // The cut is made at the end, so the extension is lost in the Trash. The undo gets the
        // full path from the caller and restores the whole name.
        QCOMPARE(lastComponent(*outcome.movedTo), name.left(kept));
        QCOMPARE(Cleaner::moveBack(*outcome.movedTo, item, *outcome.placed, context()),
                 std::nullopt);
        QCOMPARE(readAll(item), QByteArray("long\n"));
    }

    // A trashing that fails takes away what it reserved or made for the item; one that works
    // leaves exactly one info file.
    void trashLeavesNoLeftovers_data() {
        // Only the plain folder can be trashed. A folder on which something is mounted cannot be
        // renamed, so the two other rows lead to a failure after the Trash name was chosen.
        QTest::addColumn<QByteArray>("mount"); // what the item is
        QTest::newRow("plain folder") << QByteArray();
        QTest::newRow("another volume's mount point") << QByteArray("tmpfs");
        QTest::newRow("bind mount point") << QByteArray("bind");
    }
    void trashLeavesNoLeftovers() {
        QFETCH(QByteArray, mount);
        const FilePath folder = freshFolder();
        // freshFolder() has just raised the counter, so its present value belongs to this row.
        const QByteArray name = "held-" + QByteArray::number(folders_);
        const FilePath item = folder + '/' + name;
        QVERIFY(Fixture::makeDir(item));
        if (mount == "tmpfs" && !mountVolume(item, "1m"))
            QSKIP("mounting a tmpfs needs root");
        if (mount == "bind") {
            if (!Fixture::isRoot())
                QSKIP("bind mounts need root");
            const FilePath source = freshFolder();
            QCOMPARE(::mount(source.constData(), item.constData(), nullptr, MS_BIND, nullptr), 0);
            mounts_.append(item);
        }
        QVERIFY(Fixture::writeFile(item + "/keep.txt", "keep\n"));
        // Trash::put() works from an open descriptor of the parent folder plus a name. O_PATH is
        // enough for that, as the folder is only used as a starting point. UniqueFd closes it on
        // each return, also when a check fails.
        const UniqueFd parent(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(parent);

        // Straight to the Trash: the check for mount points before an action is not asked here.
        const Trash::Placed placed = Trash::put(parent.get(), name, item, context());
        // Info files of items from other tests are left out by their names. Anything that does not
        // end in ".trashinfo" is kept in the list, whoever made it, since such an entry would be a
        // leftover.
        QList<QByteArray> infoNames; // this item's, and any that is not an info file
        for (const QByteArray& entry : listing(trashInfo())) {
            if (!entry.endsWith(".trashinfo") || entry.startsWith(name))
                infoNames.append(entry);
        }
        if (mount.isEmpty()) {
            QCOMPARE(placed.path, std::optional(trashFiles() + '/' + name));
            QCOMPARE(readAll(*placed.path + "/keep.txt"), QByteArray("keep\n"));
            QCOMPARE(listing(folder), QList<QByteArray>{});
            QCOMPARE(infoNames, QList<QByteArray>{name + ".trashinfo"});
            QCOMPARE(placed.entry.infoFile, trashInfo() + '/' + name + ".trashinfo");
        } else {
            // No path and a set error go together here. The file is still there through the mount,
            // the folder holds just the item, and the reserved info name has been given back.
            QCOMPARE(placed.path, std::nullopt);
            QVERIFY(placed.error);
            QCOMPARE(readAll(item + "/keep.txt"), QByteArray("keep\n"));
            QCOMPARE(listing(folder), QList<QByteArray>{name});
            QCOMPARE(infoNames, QList<QByteArray>{});
        }
    }

    // A bind mount shows the home folder, or a protected folder, under a name that looks like
    // any other; the guard knows them by what they are.
    void guardSeesThroughBindMounts_data() {
        // The path is appended to the mount point, so "/Library/Caches" leads through the view to
        // the very folder that is protected under its usual path.
        QTest::addColumn<QByteArray>("inside"); // below the mount of the home folder
        QTest::newRow("the home folder") << QByteArray();
        QTest::newRow("a protected location") << QByteArray("/Library/Caches");
        QTest::newRow("another protected location") << QByteArray("/Documents");
    }
    // Mounts the home a second time inside one of its own folders and tries to clean through that
    // view. The real folders are compared by their usual paths afterwards.
    void guardSeesThroughBindMounts() {
        QFETCH(QByteArray, inside);
        if (!Fixture::isRoot())
            QSKIP("bind mounts need root");
        QVERIFY(Fixture::writeFile(home() + "/Library/Caches/app/keep.txt", "keep\n"));
        QVERIFY(Fixture::writeFile(home() + "/Documents/letter.txt", "dear\n"));
        const FilePath view = freshFolder() + "/view";
        QVERIFY(Fixture::makeDir(view));
        QCOMPARE(::mount(home().constData(), view.constData(), nullptr, MS_BIND, nullptr), 0);
        // Declared right after the mount, so each later return detaches it. This mount is not in
        // `mounts_`, so cleanup() would not do it.
        const auto unmount = qScopeGuard([&] { ::umount2(view.constData(), MNT_DETACH); });
        // The two folders are recorded by themselves and not the whole home, as the home now
        // contains a view of itself.
        const auto library = snapshot(home() + "/Library");
        const auto documents = snapshot(home() + "/Documents");

        const FilePath path = view + inside;
        // The guard's own answer is checked before the actions, so a failure here points at the
        // guard and not at Cleaner::apply().
        QVERIFY(!Core::isSafeToClean(path, context()));
        for (const CleanAction& action : {CleanAction::trash(), CleanAction::deleteItem(),
                                          CleanAction::moveTo(freshFolder())}) {
            // Emptying is left out of the list, as the items are folders.
            const CleanOutcome outcome = Cleaner::apply(action, itemAt(path), context());
            QVERIFY(outcome.error);
            // The mount point itself may also be refused for holding a mount.
            if (!inside.isEmpty())
                QCOMPARE(outcome.error->code, OutcomeCode::protectedLocation);
        }
        QCOMPARE(snapshot(home() + "/Library"), library);
        QCOMPARE(snapshot(home() + "/Documents"), documents);
        // What lies inside a protected folder stays an item, seen from either side.
        QVERIFY(Core::isSafeToClean(view + "/Library/Caches/app", context()));
    }

    // The volume is looked up through the nearest existing ancestor, which an absolute path has at
    // the latest in "/". An empty or relative path offers no such starting point and gives no
    // value.
    void volumeIdentifierNeedsAnExistingAncestor() {
        QVERIFY(Cleaner::volumeIdentifier(home()).has_value());
        QCOMPARE(Cleaner::volumeIdentifier(home() + "/not/there/yet"),
                 Cleaner::volumeIdentifier(home()));
        QCOMPARE(Cleaner::volumeIdentifier(""), std::nullopt);
        QCOMPARE(Cleaner::volumeIdentifier("relative/path"), std::nullopt);
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(CleanActionsTest)
#include "tst_clean_actions.moc"
