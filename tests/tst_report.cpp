#include "core/file_write.h"
#include "words/report_text.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

ScanItem item(const QByteArray& path, qint64 size, CleanupCategory category = CleanupCategory::logs,
              std::optional<Timestamp> modified = {}, std::optional<QString> note = {}) {
    ScanItem i{path, QString::fromUtf8(lastComponent(path)), size, modified, category, Risk::safe};
    i.note = note;
    return i;
}

struct stat statusOf(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

QByteArray contentOf(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Everything in the folder, hidden names included: a stray temporary file shows here.
QStringList entriesOf(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// The read end of a pipe, opened without waiting so that a writer finds a reader; a report this
// small fits the pipe's buffer, so no second thread is needed.
int openReader(const QByteArray& fifo) {
    return ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

QByteArray drain(int fd) {
    QByteArray read(4096, '\0');
    const ssize_t n = ::read(fd, read.data(), read.size());
    read.truncate(n < 0 ? 0 : n);
    return read;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void emptyReportIsTheHeaderLine() {
        QCOMPARE(
            reportText({}, {}),
            QStringLiteral("category,risk,selected,size_bytes,size,last_modified,path,note\n"));
    }

    void rowQuotesTrimsAndFormats() {
        ScanItem backup =
            item("/h/Library/Backups/abc,def/", 1'234'567, CleanupCategory::backups,
                 Timestamp(1'700'000'000), QStringLiteral("Bob's \"work\" phone \u2014 make sure"));
        backup.risk = Risk::review;
        QCOMPARE(reportRow(backup, {backup.id()}),
                 QString::fromUtf8("\"iPhone & iPad Backups\",review,yes,1234567,\"1.2 MB\","
                                   "2023-11-14T22:13:20Z,\"/h/Library/Backups/abc,def\","
                                   "\"Bob's \"\"work\"\" phone \u2014 make sure\""));
        // No date: two commas meet; no note: empty quotes.
        QCOMPARE(reportRow(item("/h/a/b.log", 10), {}),
                 QStringLiteral("\"Oversized Logs\",safe,no,10,\"10 bytes\",,\"/h/a/b.log\",\"\""));
    }

    // A spreadsheet evaluates a cell that begins like a formula; such text is kept as text by a
    // leading apostrophe. Only the start of a cell counts.
    void formulaLikeCells_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("cell");

        const QString formula = QStringLiteral("=HYPERLINK(\"http://x\",\"Ada\") \u2014 make sure");
        QTest::newRow("=") << formula
                           << "\"'=HYPERLINK(\"\"http://x\"\",\"\"Ada\"\") \u2014 make sure\"";
        QTest::newRow("+") << QStringLiteral("+1+2") << QStringLiteral("\"'+1+2\"");
        QTest::newRow("-") << QStringLiteral("-1+2") << QStringLiteral("\"'-1+2\"");
        QTest::newRow("@") << QStringLiteral("@SUM(A1)") << QStringLiteral("\"'@SUM(A1)\"");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
        QTest::newRow("inside, not at the start")
            << QStringLiteral("a=b-c") << QStringLiteral("\"a=b-c\"");
        QTest::newRow("apostrophe already") << QStringLiteral("'=1") << QStringLiteral("\"'=1\"");
        QTest::newRow("space first") << QStringLiteral(" =1") << QStringLiteral("\" =1\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
    }

    void formulaLikeCells() {
        QFETCH(QString, note);
        QFETCH(QString, cell);
        const ScanItem backup = item("/h/=x,y", 10, CleanupCategory::backups, {}, note);
        QCOMPARE(reportRow(backup, {}),
                 QStringLiteral("\"iPhone & iPad Backups\",safe,no,10,\"10 bytes\",,\"/h/=x,y\",") +
                     cell);
    }

    void rowsInterleaveCategoriesBySize() {
        const QList<ScanItem> items = {item("/h/a/small", 1, CleanupCategory::logs),
                                       item("/h/a/big", 300, CleanupCategory::installers),
                                       item("/h/a/mid", 20, CleanupCategory::logs)};
        const QStringList lines = reportText(items, {}).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5); // header, three rows, the empty text after the last feed
        QVERIFY(lines[1].contains(QLatin1String("/h/a/big")));
        QVERIFY(lines[2].contains(QLatin1String("/h/a/mid")));
        QVERIFY(lines[3].contains(QLatin1String("/h/a/small")));
        QVERIFY(lines[4].isEmpty());
    }

    // The folders the scan could not read follow the items, with their paths and nothing else.
    void unreadableFoldersFollowTheItems() {
        const QStringList lines = reportText({item("/h/a/big", 300, CleanupCategory::installers)},
                                             {}, std::nullopt, {"/h/locked", "/h/=odd"})
                                      .split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[1].contains(QLatin1String("/h/a/big")));
        QCOMPARE(lines[2], QStringLiteral("\"Could not be read\",,,,,,\"/h/locked\",\"Its contents "
                                          "are not in this report\""));
        QVERIFY(lines[3].contains(QLatin1String(",\"/h/=odd\",")));
    }

    void fileName() {
        QCOMPARE(reportFileName(QDate(2026, 3, 7)),
                 QStringLiteral("halcyra-report-2026-03-07.csv"));
    }

    // A regular file is replaced through a temporary file beside it; a link to one keeps being
    // a link and its final target is what gets replaced, with its permission bits.
    void writeReplacesFilesWhole_data() {
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<int>("mode"); // of the file that ends up holding the report
        QTest::newRow("new name") << QByteArray("new") << 0644;
        QTest::newRow("existing file") << QByteArray("file") << 0640;
        QTest::newRow("link to a file") << QByteArray("link") << 0600;
        QTest::newRow("link to a link to a file") << QByteArray("link to link") << 0600;
    }

    void writeReplacesFilesWhole() {
        QFETCH(QByteArray, shape);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray named = folder + "/report.csv";
        QByteArray holder = named;
        if (shape != "new") {
            holder = shape == "file" ? named : folder + "/real.csv";
            QFile file(QFile::decodeName(holder));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("an earlier, longer report\n"), qint64(26));
            file.close();
            QCOMPARE(::chmod(holder.constData(), mode_t(mode)), 0);
        }
        if (shape == "link")
            QCOMPARE(::symlink("real.csv", named.constData()), 0);
        if (shape == "link to link") {
            QCOMPARE(::symlink("real.csv", (folder + "/middle.csv").constData()), 0);
            QCOMPARE(::symlink("middle.csv", named.constData()), 0);
        }
        const QStringList before = entriesOf(dir);

        QCOMPARE(writeReportFile(named, "report\n"), std::nullopt);
        QCOMPARE(contentOf(holder), QByteArray("report\n"));
        QVERIFY(S_ISREG(statusOf(holder).st_mode));
        QCOMPARE(int(statusOf(holder).st_mode & 07777), mode);
        if (shape.startsWith("link"))
            QVERIFY(S_ISLNK(statusOf(named).st_mode));
        QCOMPARE(entriesOf(dir),
                 shape == "new" ? QStringList{QStringLiteral("report.csv")} : before);
    }

    // Pipes and character devices are written where they are: replacing one with a file would
    // cut off whoever reads it, or, for /dev/null, break the system.
    void writeGoesIntoPipesAndDevices_data() {
        QTest::addColumn<QByteArray>("shape");
        QTest::newRow("named pipe") << QByteArray("fifo");
        QTest::newRow("link to a named pipe") << QByteArray("link to fifo");
        QTest::newRow("pipe through /dev/fd") << QByteArray("dev fd");
        QTest::newRow("the null device") << QByteArray("null");
    }

    void writeGoesIntoPipesAndDevices() {
        QFETCH(QByteArray, shape);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        QByteArray target = folder + "/report.csv";
        int reader = -1;
        if (shape == "null") {
            // The system's own null device, under a name of our own: the same driver without
            // the risk of a broken test replacing /dev/null itself.
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            QCOMPARE(::mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        } else if (shape == "dev fd") {
            int ends[2];
            QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
            reader = ends[0];
            target = "/dev/fd/" + QByteArray::number(ends[1]);
        } else {
            QCOMPARE(::mkfifo((folder + "/pipe").constData(), 0600), 0);
            reader = openReader(folder + "/pipe");
            QVERIFY(reader >= 0);
            if (shape == "fifo")
                target = folder + "/pipe";
            else
                QCOMPARE(::symlink("pipe", target.constData()), 0);
        }
        const struct stat before = statusOf(target);
        const QStringList entries = entriesOf(dir);

        QCOMPARE(writeReportFile(target, "report\n"), std::nullopt);
        const struct stat after = statusOf(target);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entriesOf(dir), entries);
        if (reader >= 0) {
            QCOMPARE(drain(reader), QByteArray("report\n"));
            ::close(reader);
        }
        if (shape == "dev fd")
            ::close(target.mid(8).toInt());
    }

    // A reader that goes away mid-write is a failure with a reason, not a signal that ends the
    // program.
    void writeToAPipeWhoseReaderLeaves() {
        QTemporaryDir dir;
        const QByteArray fifo = QFile::encodeName(dir.path()) + "/pipe";
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const int reader = openReader(fifo);
        QVERIFY(reader >= 0);
        // Closes the read end once the report has begun to arrive; the rest, far more than
        // the pipe holds, then has nowhere to go.
        std::thread leaver([reader] {
            pollfd wait{reader, POLLIN, 0};
            while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
            }
            ::close(reader);
        });
        const std::optional<QString> reason = writeReportFile(fifo, QByteArray(4 << 20, 'x'));
        leaver.join();
        QCOMPARE(reason, std::optional<QString>(QString::fromLocal8Bit(std::strerror(EPIPE))));
    }

    // What is neither a file nor a pipe nor a character device is left alone, with a reason.
    void writeRefusesOtherTargets_data() {
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << QByteArray("folder") << QStringLiteral("it is a folder");
        QTest::newRow("link to a folder")
            << QByteArray("link to folder") << QStringLiteral("it is a folder");
        QTest::newRow("link to nothing")
            << QByteArray("dangling link") << QStringLiteral("it is a link to nothing");
        QTest::newRow("named pipe nobody reads")
            << QByteArray("fifo") << QStringLiteral("nothing is reading from the pipe");
        QTest::newRow("socket") << QByteArray("socket") << QStringLiteral("it is a socket");
        QTest::newRow("disk device")
            << QByteArray("block") << QStringLiteral("it is a disk device");
    }

    void writeRefusesOtherTargets() {
        QFETCH(QByteArray, shape);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray target = folder + "/report.csv";
        QVERIFY(QDir().mkpath(QFile::decodeName(folder + "/inside")));
        int socketFd = -1;
        if (shape == "folder") {
            QCOMPARE(::mkdir(target.constData(), 0755), 0);
        } else if (shape == "link to folder") {
            QCOMPARE(::symlink("inside", target.constData()), 0);
        } else if (shape == "dangling link") {
            QCOMPARE(::symlink("missing/r.csv", target.constData()), 0);
        } else if (shape == "fifo") {
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);
        } else if (shape == "socket") {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(target.size()) < sizeof(address.sun_path));
            std::memcpy(address.sun_path, target.constData(), size_t(target.size()));
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        } else {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            // A loop device's number; nothing ever opens it.
            QCOMPARE(::mknod(target.constData(), S_IFBLK | 0600, makedev(7, 200)), 0);
        }
        const struct stat before = statusOf(target);
        const QStringList entries = entriesOf(dir);

        QCOMPARE(writeReportFile(target, "report\n"), std::optional<QString>(reason));
        errno = 0;
        QVERIFY(!writeFileAtomically(target, "report\n"));
        QVERIFY(errno != 0);
        const struct stat after = statusOf(target);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entriesOf(dir), entries);
        QVERIFY(QDir(QFile::decodeName(folder + "/inside")).isEmpty());
        if (socketFd >= 0)
            ::close(socketFd);
    }

    void atomicWriteReplacesWholeOrNothing() {
        QTemporaryDir dir;
        const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("r.csv")));
        QVERIFY(writeFileAtomically(target, "first\n"));
        QVERIFY(writeFileAtomically(target, "second\n"));
        QFile file(QFile::decodeName(target));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second\n"));
        // A folder that does not exist: nothing written, no stray temporary file.
        QVERIFY(!writeFileAtomically(QFile::encodeName(dir.filePath("missing/r.csv")), "x"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("r.csv")});
    }
};

QTEST_GUILESS_MAIN(ReportTest)
#include "tst_report.moc"
