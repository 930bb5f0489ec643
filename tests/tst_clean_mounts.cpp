/*
 * Checks that cleaning, moving, copying and removing folders respect real mounts, locked files and
 * sparse files on a Linux system. A test builds a tree in a temporary home, takes digests of what
 * must not change, calls Cleaner::apply, copyTree or removeTree, and then compares the reported
 * outcome and the digests. Mounted puts a bind mount or tmpfs in place for the length of one test,
 * and setFlags locks files that even root then cannot remove. The tests share one temporary root
 * and one folder counter, so each works in folders of its own. Cases that mount or lock something
 * skip themselves when not run as root.
 */
#include "clean/cleaner.h"
#include "clean/safe_remove.h"
#include "clean/tree_copy.h"
#include "core/mount_points.h"
#include "core/unique_fd.h"
#include "support/fixture.h"
#include "support/outcome_print.h"
#include "support/temp_home.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Lets a CleanAction be a column of a QTest data table, whose cells are held through Qt's
// meta-type system and read back by QFETCH.
Q_DECLARE_METATYPE(CleanAction)

namespace {

// Uses lstat, so a symbolic link counts as existing even when its target is gone. Any error, such
// as a missing parent folder, reads as "does not exist".
bool exists(const FilePath& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// The size is whatever the caller claims and is not measured from the disk. Tests use that: an
// item given size 10 must come back as 10 bytes freed, however large its files really are.
ScanItem itemAt(const FilePath& path, qint64 size = 4096) {
    return ScanItem{path, displayText(lastComponent(path)), size,
                    {},   CleanupCategory::oldProjects,     Risk::review};
}

// Adds (or with `on` false, clears) inode flags such as immutable, keeping the others.
bool setFlags(int fd, int flags, bool on = true) {
    // The ioctl replaces the whole flag word, so the present flags are read first and changed.
    // With current 0x80000 and flags 0x10, setting writes 0x80010, and clearing later writes
    // 0x80000 again. Writing 0x10 alone would drop the flag that was already there.
    int current = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &current) != 0)
        return false;
    current = on ? current | flags : current & ~flags;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
}
bool setFlags(const FilePath& path, int flags, bool on = true) {
    // Read-only is enough for the flag ioctls, and it matters when unlocking: an immutable file
    // cannot be opened for writing. O_NOFOLLOW makes the call fail on a symbolic link instead of
    // changing the file it points to.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return fd && setFlags(fd.get(), flags, on);
}

// A sparse file: `length` bytes long with one written byte at the end.
bool makeSparse(const FilePath& path, qint64 length) {
    const UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // For a length of 64 MiB (67108864) the byte goes to offset 67108863, and everything before it
    // stays a hole. The length must be at least 1: a length of 0 gives offset -1, which pwrite
    // refuses, and the result is false.
    return fd && ::pwrite(fd.get(), "x", 1, length - 1) == 1;
}

// Something mounted at `target` (a bind mount of `source`, or a small tmpfs when `source` is
// empty) for as long as it lives. Unmounted through a descriptor of the mount, so that it goes
// even when a faulty action moved it elsewhere.
class Mounted {
public:
    // Creates the target folder, mounts on it, then keeps a descriptor of the mounted root. If a
    // step fails the object still exists but holds no descriptor, so callers must check ok()
    // before relying on the mount, and the destructor then has nothing to undo.
    Mounted(const FilePath& source, const FilePath& target) {
        Fixture::makeDir(target);
        const bool ok =
            source.isEmpty()
                ? ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=96m") == 0
                : ::mount(source.constData(), target.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!ok) {
            qWarning("mount failed: %s", strerror(errno));
            return;
        }
        // Opened after the mount, because a descriptor opened earlier would refer to the folder
        // underneath it. If the open fails, the mount is detached by path at once, since the
        // destructor would have no handle on it.
        root_.reset(::open(target.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root_)
            ::umount2(target.constData(), MNT_DETACH);
    }
    ~Mounted() {
        // The /proc link leads to the mounted root wherever it now sits in the tree. MNT_DETACH is
        // needed because root_ is itself still open on that mount, and a plain unmount would fail
        // as busy; the descriptor closes after this body has run.
        if (root_)
            ::umount2(("/proc/self/fd/" + QByteArray::number(root_.get())).constData(), MNT_DETACH);
    }
    // Two copies would stand for the same mount. Declaring these also leaves the class without a
    // move, which is why tests that mount conditionally build it in place with
    // std::optional::emplace.
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    bool ok() const { return root_.valid(); }

private:
    UniqueFd root_;
};

} // namespace

class CleanMountsTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    FilePath outside_;
    // Shared by freshFolder and freshOutside and never reset, so no two data rows get the same
    // folder. Trees of earlier rows stay on disk until cleanupTestCase, so a reused number would
    // mix them.
    int folders_ = 0;

    FilePath freshFolder() {
        const FilePath folder = home() + "/work/" + QByteArray::number(++folders_);
        Fixture::makeDir(folder);
        return folder;
    }
    // Gives a folder under outside_ rather than under the home. It serves as the source of bind
    // mounts: the files in it are the ones that a clean of the item must not reach.
    FilePath freshOutside() {
        const FilePath folder = outside_ + '/' + QByteArray::number(++folders_);
        Fixture::makeDir(folder);
        return folder;
    }

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        outside_ = root() + "/outside";
        QVERIFY(Fixture::makeDir(home()));
        QVERIFY(Fixture::makeDir(outside_));
    }

    // Runs after the last test function. The Mounted objects are locals of the tests, so their
    // destructors have already run when the root is taken down.
    void cleanupTestCase() {
        // QTemporaryDir cannot remove names that are not valid UTF-8, nor read-only folders.
        QVERIFY(Fixture::removeTree(root()));
    }

    void mountTableNamesAreDecoded_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("plain") << QByteArray("/home/a/b") << QByteArray("/home/a/b");
        // The mount table writes such characters as a backslash and three octal digits: \040 is
        // 32, a space, and \011 is 9, a tab. In the next row \134 is 92, a backslash, and \012 is
        // 10, a newline.
        QTest::newRow("space and tab")
            << QByteArray("/home/my\\040disk\\011x") << QByteArray("/home/my disk\tx");
        QTest::newRow("backslash and newline")
            << QByteArray("/a\\134b\\012c") << QByteArray("/a\\b\nc");
        // Neither part is a full escape: 9 is no octal digit, and \04 has two digits where three
        // are needed. Both must come back unchanged.
        QTest::newRow("not an escape") << QByteArray("/a\\9x\\04") << QByteArray("/a\\9x\\04");
    }
    void mountTableNamesAreDecoded() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, decoded);
        QCOMPARE(MountPoints::decodedField(field), decoded);
    }

    // Whatever the action, an item with something mounted on it or inside it is refused before
    // anything is touched: neither the item nor the mounted folder loses a file.
    void itemHoldingAMountIsRefused_data() {
        QTest::addColumn<CleanAction>("action");
        QTest::addColumn<QByteArray>("mountAt"); // relative to the item; "." is the item
        QTest::addColumn<bool>("bind");          // a bind mount of the same file system
        // The folder name "drive" is a marker, not a path. The test function swaps it for a
        // freshly mounted tmpfs, and gives any other move action a plain new folder in the home.
        const CleanAction toDrive = CleanAction::moveTo("drive");
        for (const auto& [name, action] : {std::pair{"trash", CleanAction::trash()},
                                           {"delete", CleanAction::deleteItem()},
                                           {"move to another drive", toDrive},
                                           {"move on this drive", CleanAction::moveTo("")}})
            QTest::addRow("bind mount inside, %s", name) << action << QByteArray("data") << true;
        QTest::newRow("tmpfs deep inside, delete")
            << CleanAction::deleteItem() << QByteArray("a/b/cache") << false;
        QTest::newRow("the item is a bind mount, delete")
            << CleanAction::deleteItem() << QByteArray(".") << true;
        QTest::newRow("the item is a bind mount, move to another drive")
            << toDrive << QByteArray(".") << true;
        QTest::newRow("mount point with a space, delete")
            << CleanAction::deleteItem() << QByteArray("my data") << true;
    }
    void itemHoldingAMountIsRefused() {
        QFETCH(CleanAction, action);
        QFETCH(QByteArray, mountAt);
        QFETCH(bool, bind);
        if (!Fixture::isRoot())
            QSKIP("mounting needs root");
        const FilePath item = freshFolder() + "/old project";
        QVERIFY(Fixture::writeFile(item + "/src/main.c", "int main;\n"));
        const FilePath elsewhere = freshOutside();
        QVERIFY(Fixture::writeFile(elsewhere + "/precious.txt", "mine\n"));
        QVERIFY(Fixture::writeFile(elsewhere + "/deeper/more.txt", "more\n"));

        // Declared out here so that the mount outlives the block that creates it and lasts until
        // the test ends. It comes before `mounted`, so it is also unmounted after it.
        std::optional<Mounted> drive;
        FilePath destination;
        if (action.kind == CleanAction::Kind::move) {
            destination = freshFolder();
            if (action.folder == "drive") {
                destination += "/drive";
                drive.emplace(FilePath(), destination);
                QVERIFY(drive->ok());
            }
            action = CleanAction::moveTo(destination);
        }
        // With "." the mount covers the item itself, so the item's own files are hidden for the
        // rest of the test and its path shows the mounted folder instead.
        const FilePath target = mountAt == "." ? item : item + '/' + mountAt;
        const Mounted mounted(bind ? elsewhere : FilePath(), target);
        QVERIFY(mounted.ok());
        // A new tmpfs is empty, so the file that could be lost has to be written after mounting.
        // Written before, it would lie hidden beneath the mount.
        if (!bind)
            QVERIFY(Fixture::writeFile(target + "/precious.txt", "mine\n"));
        // A bind mount is checked through its source, which stays reachable whatever happens to
        // the mount point. A tmpfs has no other path, so it is checked through the target.
        const FilePath inside = bind ? elsewhere : target;

        const auto itemBefore = Fixture::treeDigest(item);
        const auto insideBefore = Fixture::treeDigest(inside);
        QCOMPARE(Cleaner::apply(action, itemAt(item), context()),
                 CleanOutcome::failure(OutcomeCode::holdsMount));
        QCOMPARE(Fixture::treeDigest(item), itemBefore);
        QCOMPARE(Fixture::treeDigest(inside), insideBefore);
        // Every row names its item "old project" and shares one home, so a leftover from an
        // earlier row would show here as well. The Trash keeps an entry and an info file, and
        // neither may have been written.
        QVERIFY(!exists(home() + "/.local/share/Trash/files/old project"));
        QVERIFY(!exists(home() + "/.local/share/Trash/info/old project.trashinfo"));
        if (!destination.isEmpty())
            QVERIFY(!exists(destination + "/old project"));
    }

    // The walkers themselves stop at a mount, whoever calls them.
    void removalAndCopyNeverEnterAMount_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("remove") << false;
        QTest::newRow("copy") << true;
    }
    void removalAndCopyNeverEnterAMount() {
        QFETCH(bool, copy);
        if (!Fixture::isRoot())
            QSKIP("mounting needs root");
        const FilePath folder = freshFolder();
        QVERIFY(Fixture::writeFile(folder + "/tree/a.txt", "a\n"));
        const FilePath elsewhere = freshOutside();
        QVERIFY(Fixture::writeFile(elsewhere + "/precious.txt", "mine\n"));
        const auto before = Fixture::treeDigest(elsewhere);
        // The mount lies two levels below the tree that is walked, so the walker meets it on the
        // way down and not at its starting point.
        const Mounted mounted(elsewhere, folder + "/tree/sub/data");
        QVERIFY(mounted.ok());

        const UniqueFd fd(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(fd);
        if (copy) {
            // The copy ends with EXDEV and leaves no partial "copy" folder behind. For the removal
            // below, the test asks only that the mounted files survive; it does not say whether
            // a.txt beside them is still there.
            QCOMPARE(copyTree(fd.get(), "tree", fd.get(), "copy"), EXDEV);
            QVERIFY(!exists(folder + "/copy"));
        } else {
            QCOMPARE(removeTree(fd.get(), "tree"), EXDEV);
            QVERIFY(exists(folder + "/tree/sub/data/precious.txt"));
        }
        QCOMPARE(Fixture::treeDigest(elsewhere), before);
    }

    void destinationInsideTheItemIsRefused_data() {
        QTest::addColumn<QByteArray>("destination");
        QTest::newRow("a folder inside") << QByteArray("inside");
        QTest::newRow("the item itself") << QByteArray("itself");
        QTest::newRow("a link to a folder inside") << QByteArray("link");
        QTest::newRow("a folder inside, seen through a bind mount elsewhere")
            << QByteArray("alias");
    }
    void destinationInsideTheItemIsRefused() {
        QFETCH(QByteArray, destination);
        const FilePath folder = freshFolder();
        const FilePath item = folder + "/App";
        QVERIFY(Fixture::writeFile(item + "/src/main.c", "int main;\n"));
        QVERIFY(Fixture::makeDir(item + "/backup/old"));
        const auto before = Fixture::treeDigest(item);

        // The starting value serves the "inside" row, which matches none of the branches below.
        // The other rows replace it with a different way of naming the item or the same inner
        // folder, so comparing path text alone would not catch them all.
        FilePath target = item + "/backup/old";
        std::optional<Mounted> alias;
        if (destination == "itself") {
            target = item;
        } else if (destination == "link") {
            target = folder + "/shortcut";
            // The link lies beside the item, not in it, so the digest taken above still describes
            // the item.
            QVERIFY(Fixture::makeSymlink(item + "/backup/old", target));
        } else if (destination == "alias") {
            if (!Fixture::isRoot())
                QSKIP("mounting needs root");
            // The same tree under another path: a copy there would copy itself without end.
            const FilePath aliasPath = freshFolder() + "/alias";
            alias.emplace(item, aliasPath);
            QVERIFY(alias->ok());
            target = aliasPath + "/backup/old";
        }
        QCOMPARE(Cleaner::apply(CleanAction::moveTo(target), itemAt(item), context()),
                 CleanOutcome::failure(OutcomeCode::destinationInside));
        QCOMPARE(Fixture::treeDigest(item), before);
    }

    // Across volumes a tree is copied whole before the original goes; a tree whose original
    // cannot go is refused before anything is copied.
    void moveAcrossDrivesNeedsARemovableSource_data() {
        QTest::addColumn<QByteArray>("locked"); // relative to the item
        QTest::addColumn<int>("flag");
        // Root ignores ordinary permissions, so these flags are what makes a source unremovable
        // here: an immutable file cannot be unlinked, and entries cannot be removed from an
        // append-only folder or an immutable one.
        QTest::newRow("immutable file") << QByteArray("src/main.c") << int(FS_IMMUTABLE_FL);
        QTest::newRow("append-only folder") << QByteArray("src") << int(FS_APPEND_FL);
        QTest::newRow("immutable folder deep down")
            << QByteArray("build/x/y") << int(FS_IMMUTABLE_FL);
    }
    void moveAcrossDrivesNeedsARemovableSource() {
        QFETCH(QByteArray, locked);
        QFETCH(int, flag);
        if (!Fixture::isRoot())
            QSKIP("mounting a drive and locking files need root");
        const FilePath item = freshFolder() + "/App";
        QVERIFY(Fixture::writeFile(item + "/src/main.c", "int main;\n"));
        QVERIFY(Fixture::writeFile(item + "/build/x/y/out.o", "object\n"));
        QVERIFY(Fixture::makeFile(item + "/build/big.bin", 200000));
        if (!setFlags(item + '/' + locked, flag))
            QSKIP("this file system keeps no immutable or append-only flags");
        // Created once the flag is set, so it also runs when a later check ends the test early. A
        // file left locked would make the removal of the whole root fail in cleanupTestCase.
        const auto unlock = qScopeGuard([&] { setFlags(item + '/' + locked, flag, false); });
        const auto before = Fixture::treeDigest(item);
        const FilePath drive = freshFolder() + "/drive";
        const Mounted mounted({}, drive);
        QVERIFY(mounted.ok());

        QCOMPARE(Cleaner::apply(CleanAction::moveTo(drive), itemAt(item), context()),
                 CleanOutcome::failure(Failure{OutcomeCode::notRemovable, EPERM}));
        QCOMPARE(Fixture::treeDigest(item), before);
        QVERIFY(!exists(drive + "/App"));
    }

    // The original became unremovable only while it was copied: both halves exist, and the
    // outcome says so and still names the whole copy for Undo.
    void moveThatCannotFinishReportsBothHalves() {
        if (!Fixture::isRoot())
            QSKIP("mounting a drive and watching opens need root");
        const FilePath item = freshFolder() + "/App";
        QVERIFY(Fixture::writeFile(item + "/src/main.c", "int main;\n"));
        QVERIFY(Fixture::writeFile(item + "/notes.txt", "notes\n"));
        const auto before = Fixture::treeDigest(item);
        const FilePath drive = freshFolder() + "/drive";
        const Mounted mounted({}, drive);
        QVERIFY(mounted.ok());

        // When the copy opens main.c, it is made immutable before the open goes on. The watch
        // ends before the guard opens the file to unlock it.
        const FilePath locked = item + "/src/main.c";
        const auto unlock = qScopeGuard([&] { setFlags(locked, FS_IMMUTABLE_FL, false); });
        // Permission events need the content class. They hold the opening process until an answer
        // is written, which is what allows the file to be changed at an exact moment of the copy.
        UniqueFd watch(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY));
        if (!watch)
            QSKIP("this kernel offers no permission events to pause the copy");
        QCOMPARE(
            ::fanotify_mark(watch.get(), FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, locked.constData()),
            0);
        // The pipe is the way out for the thread below. If the move ended without opening main.c,
        // no event would come, and join would wait without end.
        int stopPipe[2];
        QCOMPARE(::pipe2(stopPipe, O_CLOEXEC), 0);
        const UniqueFd stopRead(stopPipe[0]), stopWrite(stopPipe[1]);
        // Stays -1 if the thread leaves without handling an event, becomes 0 when the lock is set,
        // and otherwise holds the errno. The check for 0 after the join thus also proves that the
        // copy really was caught in the act.
        int lockError = -1;
        std::thread locker([fd = watch.get(), stop = stopRead.get(), &lockError] {
            pollfd waits[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
            if (::poll(waits, 2, -1) <= 0 || !(waits[0].revents & POLLIN))
                return; // the move is over without opening the file
            fanotify_event_metadata event{};
            // The thread answers one event and ends. A second open of main.c that raised an event
            // while the watch stands would have nobody to answer it, and the move would hang.
            if (::read(fd, &event, sizeof event) != sizeof event || event.fd < 0)
                return;
            // Locks through the descriptor that came with the event. Opening the file by path here
            // would raise another permission event, which this thread is itself meant to answer.
            lockError = setFlags(event.fd, FS_IMMUTABLE_FL) ? 0 : errno;
            // The answer is "allow" even if the lock failed, so that the move can go on and the
            // failure shows in lockError instead of as a hang.
            const fanotify_response allow{event.fd, FAN_ALLOW};
            (void)!::write(fd, &allow, sizeof allow);
            ::close(event.fd);
        });
        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::moveTo(drive), itemAt(item, 99), context());
        (void)!::write(stopWrite.get(), "x", 1);
        locker.join();
        watch.reset();
        QCOMPARE(lockError, 0);

        // movedTo and error are both set: the copy on the drive is complete, and the failure
        // carries its path as well.
        QCOMPARE(outcome.movedTo, std::optional(drive + "/App"));
        QCOMPARE(outcome.error,
                 std::optional(Failure{OutcomeCode::partlyMoved, EPERM, drive + "/App"}));
        QCOMPARE(Fixture::treeDigest(drive + "/App"), before);
        QVERIFY(exists(locked));
    }

    // A sparse file stays sparse on the other drive, with the same bytes.
    void moveAcrossDrivesKeepsHoles() {
        if (!Fixture::isRoot())
            QSKIP("mounting a drive needs root");
        const FilePath item = freshFolder() + "/disk-images";
        QVERIFY(Fixture::makeDir(item));
        QVERIFY(makeSparse(item + "/vm.img", 64 << 20));
        QVERIFY(Fixture::writeFile(item + "/small.txt", "small\n"));
        const auto before = Fixture::treeDigest(item);
        const FilePath drive = freshFolder() + "/drive";
        const Mounted mounted({}, drive);
        QVERIFY(mounted.ok());

        const CleanOutcome outcome =
            Cleaner::apply(CleanAction::moveTo(drive), itemAt(item, 10), context());
        QCOMPARE(outcome.freed, 10);
        QCOMPARE(outcome.error, std::nullopt);
        QCOMPARE(outcome.movedTo, std::optional<FilePath>(drive + "/disk-images"));
        QCOMPARE(Fixture::treeDigest(drive + "/disk-images"), before);
        struct stat status {};
        QCOMPARE(::stat((drive + "/disk-images/vm.img").constData(), &status), 0);
        // The length must be the full 67108864 bytes, while the next check counts what is really
        // allocated. st_blocks is in units of 512 bytes, so the limit of 1 MiB is 2048 blocks; a
        // copy with its holes filled in would need 131072. The 96 MiB tmpfs has room for such a
        // copy, so the mistake would show here and not as a full drive.
        QCOMPARE(status.st_size, 64 << 20);
        QVERIFY2(status.st_blocks * 512 < 1 << 20, QByteArray::number(qint64(status.st_blocks)));
    }
};

QTEST_GUILESS_MAIN(CleanMountsTest)
#include "tst_clean_mounts.moc"
