#include "core/folder_listing.h"
#include "core/folder_records.h"
#include "core/unique_fd.h"
#include "support/fixture.h"

#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The `i`th name of a fixture folder, exactly `length` bytes long.
QByteArray nameOf(int i, int length) {
    return QByteArray::number(i).rightJustified(length, 'n');
}

// `count` children of `folder` named by nameOf: every third a folder, every fifth of the rest a
// link, the others empty files.
bool fill(const FilePath& folder, int count, int nameLength) {
    if (!Fixture::makeDir(folder))
        return false;
    const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < count; ++i) {
        const QByteArray name = nameOf(i, nameLength);
        const bool made = i % 3 == 0   ? ::mkdirat(fd.get(), name.constData(), 0755) == 0
                          : i % 5 == 0 ? ::symlinkat("nowhere", fd.get(), name.constData()) == 0
                                       : UniqueFd(::openat(fd.get(), name.constData(),
                                                           O_WRONLY | O_CREAT | O_CLOEXEC, 0644))
                                             .valid();
        if (!made)
            return false;
    }
    return true;
}

// The number a name made by nameOf stands for.
int indexOf(const QByteArray& name) {
    return name.mid(name.lastIndexOf('n') + 1).toInt();
}

} // namespace

class FolderListingTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    FilePath root_;
    int made_ = 0;

    FilePath freshFolder() { return root_ + "/f" + QByteArray::number(made_++); }

private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        root_ = QFile::encodeName(tmp_.path());
    }

    // Rules rank equal sizes by listing order, so the listing must be the file system's own
    // order, whole, across as many reads as the folder takes.
    void listsEveryChildInTheFileSystemsOrder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("empty folder") << 0 << 8;
        QTest::newRow("more children than one read holds") << 3000 << 40;
        QTest::newRow("names of the longest length") << 400 << NAME_MAX;
    }
    void listsEveryChildInTheFileSystemsOrder() {
        QFETCH(int, count);
        QFETCH(int, nameLength);
        const FilePath folder = freshFolder();
        QVERIFY(fill(folder, count, nameLength));

        FolderListing listing;
        QCOMPARE(listing.read(folder), 0);
        QList<QByteArray> names;
        for (qsizetype i = 0; i < listing.size(); ++i) {
            const QByteArray name = listing.name(i);
            names.append(name);
            const int index = indexOf(name);
            QCOMPARE(listing.isDirectory(i), index % 3 == 0);
            QCOMPARE(listing.isLink(i), index % 3 != 0 && index % 5 == 0);
        }
        QCOMPARE(names, Fixture::readdirNames(folder));
        QCOMPARE(names.size(), count);
    }

    // A walk reads a folder in pieces while others change it: a child still there when the
    // reading ends is met exactly once, whatever went missing in between.
    void readerGoesOnWhereItStopped_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<bool>("removeMidway");
        QTest::newRow("smallest buffer") << int(FolderRecords::minimumBuffer) << false;
        QTest::newRow("smallest buffer, children removed midway")
            << int(FolderRecords::minimumBuffer) << true;
        QTest::newRow("large buffer, children removed midway") << 64 * 1024 << true;
    }
    void readerGoesOnWhereItStopped() {
        QFETCH(int, bufferSize);
        QFETCH(bool, removeMidway);
        const int count = 1500;
        const FilePath folder = freshFolder();
        QVERIFY(fill(folder, count, NAME_MAX));
        const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(fd.valid());

        char* buffer = static_cast<char*>(std::malloc(std::size_t(bufferSize)));
        const auto release = qScopeGuard([buffer] { std::free(buffer); });
        QSet<QByteArray> seen;
        QSet<QByteArray> removed;
        int reads = 0;
        for (;;) {
            const FolderRecords::ReadResult got =
                FolderRecords::read(fd.get(), buffer, std::size_t(bufferSize));
            QCOMPARE(got.error, 0);
            if (got.bytes == 0)
                break;
            ++reads;
            std::size_t offset = 0;
            FolderRecords::Record record;
            while (FolderRecords::next(buffer, offset, got.bytes, record)) {
                const QByteArray name(record.name, qsizetype(record.nameLength));
                QCOMPARE(qsizetype(std::strlen(record.name)), name.size());
                QVERIFY2(!seen.contains(name), name.constData());
                seen.insert(name);
                // A child removed meanwhile may still be listed; the others are what they say.
                struct stat status {};
                if (!removed.contains(name)) {
                    QCOMPARE(::fstatat(fd.get(), record.name, &status, AT_SYMLINK_NOFOLLOW), 0);
                    QCOMPARE(record.inode, status.st_ino);
                }
            }
            if (removeMidway && reads == 1) {
                for (int i = 1; i < count; i += 2) {
                    const QByteArray name = nameOf(i, NAME_MAX);
                    if (seen.contains(name) || i % 3 == 0)
                        continue;
                    QCOMPARE(::unlinkat(fd.get(), name.constData(), 0), 0);
                    removed.insert(name);
                }
                QVERIFY(!removed.isEmpty());
            }
        }
        QVERIFY(reads > 1);
        for (int i = 0; i < count; ++i) {
            const QByteArray name = nameOf(i, NAME_MAX);
            if (!removed.contains(name))
                QVERIFY2(seen.contains(name), name.constData());
        }
    }

    // Too small a buffer for the next record is an error to report, not an end or a loop.
    void tooSmallABufferIsAnError() {
        const FilePath folder = freshFolder();
        QVERIFY(fill(folder, 1, NAME_MAX));
        const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        alignas(struct dirent64) char buffer[64];
        FolderRecords::ReadResult got{1, 0};
        while (got.error == 0 && got.bytes != 0)
            got = FolderRecords::read(fd.get(), buffer, sizeof buffer);
        QCOMPARE(got.error, EINVAL);
    }

    // Opening by path follows a link at the last step only when asked.
    void aLinkAtTheLastStepIsFollowedOnlyWhenAsked_data() {
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("followed");
        QTest::newRow("refused") << int(LastLink::refuse) << false;
        QTest::newRow("followed") << int(LastLink::follow) << true;
    }
    void aLinkAtTheLastStepIsFollowedOnlyWhenAsked() {
        QFETCH(int, last);
        QFETCH(bool, followed);
        const FilePath folder = freshFolder();
        QVERIFY(fill(folder + "/target", 4, 8));
        QVERIFY(Fixture::makeSymlink("target", folder + "/link"));
        FolderListing listing;
        const int error = listing.read(folder + "/link", LastLink(last));
        // Linux says ENOTDIR for a link opened as a folder without following it.
        QVERIFY2(followed ? error == 0 : error == ENOTDIR || error == ELOOP,
                 qPrintable(QString::number(error)));
        QCOMPARE(listing.size(), followed ? 4 : 0);
        const UniqueFd kept(listing.takeFolder());
        QCOMPARE(kept.valid(), followed);
    }
};

QTEST_GUILESS_MAIN(FolderListingTest)
#include "tst_folder_listing.moc"
