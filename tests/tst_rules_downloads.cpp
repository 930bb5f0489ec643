/*
 * Checks the rules that offer installers, logs and device backups against real files in a
 * temporary home, and the property list reader that supplies a backup's device name. A test lays
 * out one folder, scans it and compares what is offered, often with size, date, risk and note.
 * Where the content of an archive matters, the zip listing tool is a script passed in through the
 * context. The home is reset before each test and data row; some tests also remove what they keep
 * beside it under root().
 */
#include "core/property_list.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;
// In seconds, the unit of the timestamps it is added to and subtracted from.
constexpr qint64 day = 86'400;

QList<QByteArray> names(const QList<ScanItem>& items) {
    QList<QByteArray> result = Fixture::displayNames(items);
    // The order is by byte value, so capitals come before small letters and "Tool.pkg" before
    // "image.iso"; expected lists have to follow it.
    std::sort(result.begin(), result.end());
    return result;
}

// The pointer leads into the caller's list and holds only as long as that list lives unchanged.
// Paths are compared byte for byte, and nullptr means no item has this one.
const ScanItem* withUrl(const QList<ScanItem>& items, const FilePath& url) {
    for (const ScanItem& item : items) {
        if (item.url == url)
            return &item;
    }
    return nullptr;
}

QByteArray xmlPlist(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// An XML property list naming the device "Deep" whose other value is nested `depth` containers
// deep, the top dictionary included; `filler` goes inside the innermost array.
QByteArray deepXmlPlist(int depth, const QByteArray& filler = {}) {
    // The dictionary is the first level, so depth 64 means 63 arrays. The name comes before the
    // nested value and is well formed, so a refusal can only come from what follows it. Containers
    // in the filler add levels of their own.
    return xmlPlist("<dict><key>Device Name</key><string>Deep</string><key>x</key>" +
                    QByteArray("<array>").repeated(depth - 1) + filler +
                    QByteArray("</array>").repeated(depth - 1) + "</dict>");
}

// The same in the binary form: object 0 the top dictionary, 1 to 3 its keys and the name, then
// a chain of arrays, each holding `fanOut` references to the next, the last one empty.
QByteArray deepBinaryPlist(int depth, int fanOut = 1) {
    // Writes the highest byte first, as the binary format wants: the value 4 in four bytes becomes
    // 00 00 00 04.
    const auto bigEndian = [](QByteArray& to, quint64 value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            to.append(char((value >> (8 * i)) & 0xff));
    };
    // Four fixed objects come first, then one array for each level below the dictionary: depth 3
    // gives six objects, with arrays 4 and 5. The depth must be at least 2, because the dictionary
    // refers to object 4.
    const int objects = 4 + (depth - 1);
    QByteArray data("bplist00");
    QList<quint64> offsets;
    // Each object's start is noted just before its bytes are appended; the offset table is later
    // written from this list, in object order.
    offsets.append(data.size());
    data.append(char(0xd2)); // a dictionary of two: keys 1 and 2, values 3 and 4
    for (const int ref : {1, 2, 3, 4})
        bigEndian(data, ref, 4);
    offsets.append(data.size());
    // The low half of a short string's marker is its length, 11 for "Device Name", so text and
    // marker have to change together.
    data.append(char(0x5b)).append("Device Name");
    offsets.append(data.size());
    data.append(char(0x51)).append("x");
    offsets.append(data.size());
    data.append(char(0x54)).append("Deep");
    for (int object = 4; object < objects; ++object) {
        offsets.append(data.size());
        // The last array holds nothing and ends the chain. With a fanOut of 2 each level adds one
        // small object to the data but doubles the arrays met when the references are expanded:
        // ten arrays become 1 + 2 + 4 + … + 512 = 1023.
        const int count = object + 1 < objects ? fanOut : 0;
        // The count shares its byte with the array marker, so fanOut has to stay below 15, the
        // value that announces a longer count.
        data.append(char(0xa0 | count));
        for (int i = 0; i < count; ++i)
            bigEndian(data, object + 1, 4);
    }
    const quint64 offsetTable = data.size();
    for (const quint64 offset : offsets)
        bigEndian(data, offset, 4);
    // The trailer is the last 32 bytes of a binary list, where a reader starts: six zeros, two
    // size bytes, then the object count, the top object's number and the offset table's position
    // in eight bytes each.
    data.append(QByteArray(6, '\0'));
    data.append(char(4)).append(char(4)); // offset and reference sizes
    bigEndian(data, objects, 8);
    bigEndian(data, 0, 8);
    bigEndian(data, offsetTable, 8);
    return data;
}

// Zips the folder's contents without compression (so the archive keeps its size) with the
// system's zip tool; paths inside the archive are relative to the folder.
bool zipFolder(const FilePath& folder, const FilePath& archive) {
    QProcess zip;
    zip.setWorkingDirectory(QFile::decodeName(folder));
    zip.start(QStringLiteral("/usr/bin/zip"),
              {QStringLiteral("-0qr"), QFile::decodeName(archive), QStringLiteral(".")});
    // A tool that cannot be started or runs for over a minute gives false as well; the exit code
    // is asked for only once the process has finished.
    return zip.waitForFinished(60000) && zip.exitCode() == 0;
}

} // namespace

class DownloadRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    Core::ScanContext withZipTool(const QString& tool) const {
        // Only the listing tool is replaced; a path to a file that does not exist stands for a
        // machine without it.
        Core::OutsideTools tools;
        tools.zipListing = tool;
        return context({}, tools);
    }

    QString script(const QByteArray& name, const QByteArray& body) {
        return Fixture::writeScript(root() + '/' + name, body);
    }

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        // The rules scan the context's home, so this makes sure they look at the temporary one and
        // not at that of the user running the tests.
        QCOMPARE(context().home(), home());
    }

    void init() { QVERIFY(reset()); }

    void installersAreImagesAndZippedApps() {
        if (!QFile::exists(QStringLiteral("/usr/bin/zip")))
            QSKIP("the zip tool is needed to build the archives");
        const FilePath downloads = at("Downloads");
        // Each entry tries one condition: capitals in the extension, a size below 1 MiB, a package
        // that is a folder, a size of exactly 1 MiB, a large file of another type, and a .zip that
        // is no archive.
        QVERIFY(Fixture::makeFile(downloads + "/Big.DMG", 3 * MiB));
        QVERIFY(Fixture::makeFile(downloads + "/tiny.dmg", 800 * KiB));
        QVERIFY(Fixture::makeFile(downloads + "/Tool.pkg/Contents/Archive.pax", 2 * MiB));
        QVERIFY(Fixture::makeFile(downloads + "/image.iso", MiB));
        QVERIFY(Fixture::makeFile(downloads + "/notes.txt", 5 * MiB));
        QVERIFY(Fixture::makeFile(downloads + "/fake.zip", 2 * MiB));
        QVERIFY(Fixture::makeFile(downloads + "/.dmg", 2 * MiB)); // a hidden name, no extension
        // Opening a pipe for reading waits for a writer, and none ever comes here, so the scan has
        // to pass it over by its file type.
        QCOMPARE(::mkfifo((downloads + "/pipe.zip").constData(), 0644), 0); // must not block

        QVERIFY(Fixture::makeFile(root() + "/app/Halcyra.app/Contents/MacOS/Halcyra", 2 * MiB));
        QVERIFY(zipFolder(root() + "/app", downloads + "/Halcyra.zip"));
        QVERIFY(zipFolder(root() + "/app", root() + "/renamed.zip"));
        // The byte e9 alone is not valid UTF-8 and would not survive the QString through which
        // zipFolder hands over the name. The archive is therefore made under a plain name and
        // renamed with the raw bytes.
        QCOMPARE(::rename((root() + "/renamed.zip").constData(),
                          (downloads + "/caf\xe9.zip").constData()),
                 0);
        // Large enough and a real archive, but without an app inside, so only its listing can rule
        // it out.
        QVERIFY(Fixture::makeFile(root() + "/docs/report.pdf", 2 * MiB));
        QVERIFY(zipFolder(root() + "/docs", downloads + "/docs.zip"));
        QVERIFY(Fixture::setModified(downloads + "/Big.DMG", 1'700'000'000));

        // Looked at a week and a day later: no longer recent downloads.
        const QList<ScanItem> items =
            Rules::installerItems(context(), QDateTime::currentSecsSinceEpoch() + 8 * day);
        // The display name shows the undecodable byte as the replacement character, ef bf bd in
        // UTF-8.
        QCOMPARE(names(items), (QList<QByteArray>{"Big.DMG", "Halcyra.zip", "Tool.pkg",
                                                  "caf\xef\xbf\xbd.zip", "image.iso"}));
        const QString image =
            QStringLiteral("Installer image — download again if you ever need it");
        const QString zipped =
            QStringLiteral("Zipped app — the app itself is probably in /Applications");
        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::installers);
            QCOMPARE(item.risk, Risk::safe);
            // A package folder counts with everything inside it, a single file with the space
            // allocated for it.
            QCOMPARE(item.size, Rules::folderExists(item.url) ? Fixture::duBytes(item.url)
                                                              : Fixture::allocatedBytes(item.url));
            QCOMPARE(item.modified, Rules::modificationDate(item.url));
            QCOMPARE(item.note, item.displayName.endsWith(QStringLiteral(".zip")) ? zipped : image);
        }
        QCOMPARE(withUrl(items, downloads + "/Big.DMG")->modified,
                 std::optional<Timestamp>(1'700'000'000));
        // Unlike the display name, the url keeps the original byte; a path built from the
        // displayed text would lead to no file.
        QVERIFY(withUrl(items, downloads + "/caf\xe9.zip"));
    }

    // A download of the last seven days is still to be used: kept for review, and the note says
    // how recent it is. Its own date decides, whatever kind of installer it is.
    void recentDownloadsAreKeptForReview_data() {
        QTest::addColumn<qint64>("age"); // seconds before now
        QTest::addColumn<Risk>("risk");
        QTest::addColumn<QString>("note");
        const QString image =
            QStringLiteral("Installer image — download again if you ever need it");
        const auto recent = [](const char* when) {
            return QStringLiteral("Downloaded ") + QString::fromUtf8(when) +
                   QStringLiteral(" — keep it until you have used it");
        };
        // The age is counted in whole days and rounded down: 86,460 seconds is one day, and
        // 604,799 is still six. At 604,800 seconds, seven full days, the item becomes safe and
        // gets the ordinary note. A date ahead of the clock counts as today.
        QTest::newRow("eight minutes") << qint64(8 * 60) << Risk::review << recent("today");
        QTest::newRow("dated ahead of the clock")
            << qint64(-3600) << Risk::review << recent("today");
        QTest::newRow("one day") << day + 60 << Risk::review << recent("1 day ago");
        QTest::newRow("two days") << 2 * day + 3600 << Risk::review << recent("2 days ago");
        QTest::newRow("a second short of a week")
            << 7 * day - 1 << Risk::review << recent("6 days ago");
        QTest::newRow("a week") << 7 * day << Risk::safe << image;
        QTest::newRow("a month") << 30 * day << Risk::safe << image;
    }

    void recentDownloadsAreKeptForReview() {
        QFETCH(qint64, age);
        QFETCH(Risk, risk);
        QFETCH(QString, note);
        // A fixed time is passed in as the present, so the row one second short of a week cannot
        // tip over while the test runs.
        const Timestamp now = 1'750'000'000;
        for (const QByteArray name : {"ubuntu.iso", "Tool.pkg"}) {
            QVERIFY(Fixture::makeFile(at("Downloads/" + name), 6 * MiB));
            // The date is set after the file has been written, since writing would move it to the
            // present.
            QVERIFY(Fixture::setModified(at("Downloads/" + name), now - age));
        }
        const QList<ScanItem> items = Rules::installerItems(context(), now);
        QCOMPARE(items.size(), 2);
        for (const ScanItem& item : items) {
            QCOMPARE(item.risk, risk);
            QCOMPARE(item.note, note);
            QCOMPARE(item.modified, std::optional<Timestamp>(now - age));
        }
    }

    // Disk images are single files; only installer packages may be folders (bundles). Nothing
    // is offered through a link.
    void installerShapes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<bool>("offered");

        // Extensions in small and in capital letters stand for the single-file kinds; each is
        // refused in all shapes but a plain file.
        for (const QByteArray name : {"photos.dmg", "disk.ISO", "Tool.xip"}) {
            QTest::addRow("%s file", name.constData()) << name << QByteArray("file") << true;
            QTest::addRow("%s folder", name.constData()) << name << QByteArray("folder") << false;
            QTest::addRow("%s link to a file", name.constData())
                << name << QByteArray("link to file") << false;
            QTest::addRow("%s pipe", name.constData()) << name << QByteArray("pipe") << false;
        }
        // Packages are accepted as files and as folders, so the link to a folder is refused for
        // being a link and not for what it leads to.
        for (const QByteArray name : {"Tool.pkg", "Suite.mpkg"}) {
            QTest::addRow("%s file", name.constData()) << name << QByteArray("file") << true;
            QTest::addRow("%s folder", name.constData()) << name << QByteArray("folder") << true;
            QTest::addRow("%s link to a folder", name.constData())
                << name << QByteArray("link to folder") << false;
        }
    }

    void installerShapes() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, shape);
        QFETCH(bool, offered);
        const FilePath entry = at("Downloads/" + name);
        const FilePath elsewhere = root() + "/elsewhere";
        Fixture::removeTree(elsewhere);
        // The link targets are 2 MiB, well above the limit, so a refused link cannot be explained
        // by its size.
        QVERIFY(Fixture::makeFile(elsewhere + "/payload", 2 * MiB));
        QVERIFY(Fixture::makeDir(at("Downloads")));
        if (shape == "file")
            QVERIFY(Fixture::makeFile(entry, 2 * MiB));
        else if (shape == "folder")
            QVERIFY(Fixture::makeFile(entry + "/Contents/payload", 2 * MiB));
        else if (shape == "link to file")
            QVERIFY(Fixture::makeSymlink(elsewhere + "/payload", entry));
        else if (shape == "link to folder")
            QVERIFY(Fixture::makeSymlink(elsewhere, entry));
        else
            QCOMPARE(::mkfifo(entry.constData(), 0644), 0);

        const QList<ScanItem> items =
            Rules::installerItems(withZipTool(QFile::decodeName(root() + "/none")));
        // The context names a listing tool that does not exist. No row has a .zip, so the results
        // must not depend on one.
        QCOMPARE(names(items), offered ? QList<QByteArray>{name} : QList<QByteArray>{});
    }

    // The listing tool is started only for archives large enough to be offered.
    void smallZipsAreNeverListed() {
        // The script adds a line to the record each time it starts and claims an app in whatever
        // it is given, so an archive listed by mistake shows up in the count and among the items.
        const QString tool = script("counting-zipinfo",
                                    "echo run >> '" + root() + "/runs'\necho 'A.app/Contents/x'");
        QVERIFY(!tool.isEmpty());
        // The script appends, so a record left from before would spoil the count.
        Fixture::removeTree(root() + "/runs");
        const FilePath downloads = at("Downloads");
        for (int i = 0; i < 20; ++i)
            QVERIFY(Fixture::makeFile(downloads + "/empty" + QByteArray::number(i) + ".zip"));
        // One 4 KiB step below the limit: 1,044,480 bytes against 1,048,576.
        QVERIFY(Fixture::makeFile(downloads + "/under.zip", MiB - 4 * KiB));
        QVERIFY(Fixture::makeFile(downloads + "/App.zip", 2 * MiB));

        QCOMPARE(names(Rules::installerItems(withZipTool(tool))), (QList<QByteArray>{"App.zip"}));
        QFile runs(QFile::decodeName(root() + "/runs"));
        QVERIFY(runs.open(QIODevice::ReadOnly));
        // A single line means that of 22 archives only App.zip was listed, and only once.
        QCOMPARE(runs.readAll(), QByteArray("run\n"));
    }

    void zipListing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("app");

        QTest::newRow("app on the first line")
            << QByteArray("echo 'Foo.app/'; echo 'Foo.app/Contents/Info.plist'") << true;
        // The loop prints documents 1 to 399, each followed by a blank line, so the app is the
        // 400th line with text but the 799th in all. It is found only if blank lines are left out
        // of the count.
        QTest::newRow("app on line 400, blank lines not counted")
            << QByteArray("i=1; while [ $i -lt 400 ]; do echo \"doc$i.txt\"; echo; i=$((i+1)); "
                          "done; echo 'Late.app/Contents/MacOS/Late'")
            << true;
        // This loop starts at 0 and prints 400 documents, which puts the app one line past the
        // last that is read.
        QTest::newRow("app on line 401")
            << QByteArray("i=0; while [ $i -lt 400 ]; do echo \"doc$i.txt\"; i=$((i+1)); done; "
                          "echo 'Late.app/Contents/MacOS/Late'")
            << false;
        // A folder named like an app is not enough; the listing has to show something in its
        // Contents.
        QTest::newRow("app without Contents") << QByteArray("echo 'Foo.app/'") << false;
        QTest::newRow("failing status still read")
            << QByteArray("echo 'Foo.app/Contents/x'; exit 9") << true;
        QTest::newRow("nothing") << QByteArray("exit 0") << false;
        QTest::newRow("garbage") << QByteArray("head -c 20000 /dev/urandom | tr -d '\\n'") << false;
    }

    void zipListing() {
        QFETCH(QByteArray, body);
        QFETCH(bool, app);
        // The script prints nothing and exits with 64 unless it gets -1 and then the path of an
        // existing file. The space in the archive's name makes the second check fail if the path
        // is split into two arguments.
        const QString tool =
            script("zipinfo", "[ \"$1\" = '-1' ] && [ -f \"$2\" ] || exit 64\n" + body);
        QVERIFY(!tool.isEmpty());
        // Ten bytes are enough here: the size limit belongs to the scan, and zipContainsApp lists
        // whatever archive it is given.
        QVERIFY(Fixture::makeFile(at("Downloads/a b.zip"), 10));
        QCOMPARE(Rules::zipContainsApp(context(), at("Downloads/a b.zip"), tool), app);
    }

    void zipListingWithoutTheTool() {
        QVERIFY(Fixture::makeFile(at("Downloads/a.zip"), 2 * MiB));
        QVERIFY(!Rules::zipContainsApp(context(), at("Downloads/a.zip"),
                                       QFile::decodeName(root() + "/none")));
        // Without a listing the content stays unknown, and a zip of unknown content is not offered
        // even at 2 MiB.
        QVERIFY(Rules::installerItems(withZipTool(QFile::decodeName(root() + "/none"))).isEmpty());
    }

    void crowdedDownloadsFolder() {
        // Fifty thousand entries, a hundred of them zips the stand-in tool calls garbage.
        const QString tool = script("garbage-zipinfo", "printf '\\377\\376garbage'");
        const FilePath downloads = at("Downloads");
        QVERIFY(Fixture::makeDir(downloads));
        for (int i = 0; i < 50'000; ++i) {
            // The test for .zip comes first, so every 500th number gives one, 100 in all. Of the
            // others the odd numbers become 25,000 disk images and the even ones 24,900 text
            // files.
            const char* extension = i % 500 == 0 ? ".zip" : i % 2 ? ".dmg" : ".txt";
            const QByteArray name = downloads + "/f" + QByteArray::number(i) + extension;
            // Each file is created empty and its descriptor closed within the same pass, as the
            // process could not hold fifty thousand open at once.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // The only entry with any content, hence the only one that can reach the size limit.
        QVERIFY(Fixture::makeFile(downloads + "/real.dmg", 2 * MiB));
        const QList<ScanItem> items = Rules::installerItems(withZipTool(tool));
        QCOMPARE(names(items), (QList<QByteArray>{"real.dmg"}));
    }

    void logsAreLargeFilesNamedLikeLogs() {
        const FilePath logs = at("Library/Logs");
        QVERIFY(Fixture::makeFile(logs + "/server.log", 50 * MiB));
        // The name has "log" in the middle, in a subfolder and with another extension, so the
        // match is on part of the name and the search goes below the top folder.
        QVERIFY(Fixture::makeFile(logs + "/App/Backlog-Index.DB", 50 * MiB));
        // The limit is inclusive: exactly 50 MiB is offered, 4 KiB less is not.
        QVERIFY(Fixture::makeFile(logs + "/under.log", 50 * MiB - 4 * KiB));
        QVERIFY(Fixture::makeFile(logs + "/data.bin", 50 * MiB));
        QVERIFY(Fixture::setModified(logs + "/server.log", 1'700'000'000));

        const QList<ScanItem> items = Rules::logItems(context());
        QCOMPARE(names(items), (QList<QByteArray>{"Backlog-Index.DB", "server.log"}));
        const ScanItem* server = withUrl(items, logs + "/server.log");
        QVERIFY(server);
        QCOMPARE(server->size, 50 * MiB);
        QCOMPARE(server->modified, std::optional<Timestamp>(1'700'000'000));
        QCOMPARE(server->category, CleanupCategory::logs);
        QCOMPARE(server->risk, Risk::safe);
        QCOMPARE(server->note, QStringLiteral("Quit or restart the program that writes it so the "
                                              "space is released"));
    }

    // A log that shares its data with another name is never offered: removing one name frees
    // nothing, and the other name may be a file outside the home that something still needs.
    void logsWithMoreThanOneName_data() {
        QTest::addColumn<bool>("linkInside");
        QTest::newRow("other name outside the logs") << false;
        QTest::newRow("both names inside the logs") << true;
    }

    void logsWithMoreThanOneName() {
        QFETCH(bool, linkInside);
        const FilePath logs = at("Library/Logs");
        const FilePath outside = root() + "/var-lib/server.log";
        // The folder lies outside the home, so a file left by the previous row has to be removed
        // here.
        Fixture::removeTree(root() + "/var-lib");
        QVERIFY(Fixture::makeFile(outside, 60 * MiB));
        QVERIFY(Fixture::makeDir(logs + "/App"));
        // A hard link, so the log and the outside file are two names for the same data, and
        // nothing in the path gives that away; only the file's link count does.
        QCOMPARE(::link(outside.constData(), (logs + "/App/server.log").constData()), 0);
        if (linkInside)
            QCOMPARE(::link(outside.constData(), (logs + "/server.log.1").constData()), 0);
        // As large as the linked file but with a single name, so it shows that the others are
        // refused for their links and not for size or name.
        QVERIFY(Fixture::makeFile(logs + "/plain.log", 60 * MiB));
        QVERIFY(Fixture::makeSymlink(outside, logs + "/linked.log"));

        QCOMPARE(names(Rules::logItems(context())), (QList<QByteArray>{"plain.log"}));
    }

    void logsFolderThatIsALinkIsNotScanned() {
        // The file would qualify by name and size; the link in the place of the Logs folder is the
        // only reason to leave it out.
        QVERIFY(Fixture::makeFile(root() + "/elsewhere/big.log", 50 * MiB));
        QVERIFY(Fixture::makeDir(at("Library")));
        QVERIFY(Fixture::makeSymlink(root() + "/elsewhere", at("Library/Logs")));
        QVERIFY(Rules::logItems(context()).isEmpty());
    }

    void deviceName_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name"); // empty: none

        const QByteArray xml = xmlPlist("<dict><key>Build Version</key><string>21E219</string>"
                                        "<key>Device Name</key><string>Ada’s iPhone</string>"
                                        "</dict>");
        QTest::newRow("XML") << xml << QStringLiteral("Ada’s iPhone");
        QTest::newRow("binary, UTF-16 text")
            << QByteArray::fromHex("62706c6973743030d101025b446576696365204e616d656c00410064006120"
                                   "1900730020006900500068006f006e0065080b1700000000000001010000"
                                   "00000000000300000000000000000000000000000030")
            << QStringLiteral("Ada’s iPhone");
        QTest::newRow("binary, other keys")
            << QByteArray::fromHex("62706c6973743030d2010203045b446576696365204e616d65554f746865"
                                   "7253426f62a2050610011002080d191f2326280000000000000101000000"
                                   "00000000070000000000000000000000000000002a")
            << QStringLiteral("Bob");
        QTest::newRow("binary, name a number")
            << QByteArray::fromHex("62706c6973743030d101025b446576696365204e616d651005080b17000000"
                                   "0000000101000000000000000300000000000000000000000000000019")
            << QString();
        QTest::newRow("binary, truncated")
            << QByteArray::fromHex("62706c6973743030d101025b446576696365204e616d651005080b1700")
            << QString();
        QTest::newRow("binary header only") << QByteArray("bplist00") << QString();
        QTest::newRow("binary with a bad offset table")
            << QByteArray::fromHex("62706c6973743030d101025b446576696365204e616d651005ffffff000000"
                                   "000000010100000000000000030000000000000000000000000000ff19")
            << QString();
        // Incomplete data must give no name even when the name itself is there. The last cut
        // removes 20 bytes: 16 for the closing dictionary and list tags with the line end, and
        // four from the end of the string's closing tag, so the full text is still present.
        for (const qsizetype cut : {qsizetype(20), qsizetype(120), qsizetype(200), xml.size() - 20})
            QTest::newRow(qPrintable(QStringLiteral("XML cut at %1").arg(cut)))
                << xml.left(cut) << QString();
        // The words occur as a plain value here and must not be taken for a key.
        QTest::newRow("top level an array")
            << xmlPlist("<array><string>Device Name</string></array>") << QString();
        QTest::newRow("empty dictionary") << xmlPlist("<dict/>") << QString();
        QTest::newRow("name missing")
            << xmlPlist("<dict><key>Product Type</key><string>iPhone15,2</string></dict>")
            << QString();
        // The key exists but its value is no string, which counts as no name.
        QTest::newRow("name a dictionary")
            << xmlPlist("<dict><key>Device Name</key><dict/></dict>") << QString();
        QTest::newRow("not a property list") << QByteArray("{\"Device Name\": \"x\"}") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    // Nesting beyond a fixed depth is refused before the parser sees it (its recursion would
    // overflow the stack), and so is a binary list whose shared parts would expand without end.
    void nestedDeviceName_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name"); // empty: refused

        const QString deep = QStringLiteral("Deep");
        // The deepest nesting allowed is 64 levels, the top dictionary included; the next row has
        // one more.
        QTest::newRow("XML, 64 deep") << deepXmlPlist(64) << deep;
        QTest::newRow("XML, 65 deep") << deepXmlPlist(65) << QString();
        QTest::newRow("XML, 200000 deep") << deepXmlPlist(200'000) << QString();
        // The innermost array is at level 63, so each container in the filler reaches 64 and
        // closes again. If a self-closing tag counted as left open, or a tag with a space were
        // missed as a closing, the hundred repeats would add up and pass the limit.
        QTest::newRow("XML, empty containers and spaced tags")
            << deepXmlPlist(63, QByteArray("<dict/><array/><array ></array >").repeated(100))
            << deep;
        // Tags inside a character data section or a comment are mere text, so the depth count has
        // to skip both.
        for (const char* hiding : {"<![CDATA[%1]]>", "<!--%1-->"}) {
            const auto hidden = [hiding](const char* tag) {
                const QString tags = QString::fromLatin1(tag).repeated(30);
                return "<string>" + QString::fromLatin1(hiding).arg(tags).toLatin1() + "</string>";
            };
            // The real depth is 60 + 30 = 90. A count that believed the 30 hidden closings would
            // go down to 30 and back up to 60, and let the list through to the parser. The row
            // name takes the first four characters of the wrapper to stay unique.
            QTest::addRow("XML, closings hidden in %.4s", hiding)
                << deepXmlPlist(60, hidden("</array>") + QByteArray("<array>").repeated(30) +
                                        QByteArray("</array>").repeated(30))
                << QString();
            // The reverse case: the real depth is 60, but counting the hidden openings would give
            // 90 and refuse a harmless list.
            QTest::addRow("XML, openings hidden in %.4s", hiding)
                << deepXmlPlist(60, hidden("<array>")) << deep;
        }
        QTest::newRow("XML, a stray closing") << xmlPlist("<dict></array></dict>") << QString();
        QTest::newRow("binary, 64 deep") << deepBinaryPlist(64) << deep;
        QTest::newRow("binary, 65 deep") << deepBinaryPlist(65) << QString();
        QTest::newRow("binary, 200000 deep") << deepBinaryPlist(200'000) << QString();
        // Depth alone does not tell this row from the next, as both are under 64 levels. What
        // differs is the number of arrays after expansion, which doubles with each level.
        QTest::newRow("binary, shared arrays, 2^10 paths") << deepBinaryPlist(11, 2) << deep;
        QTest::newRow("binary, shared arrays, 2^60 paths") << deepBinaryPlist(61, 2) << QString();
        QByteArray loop = deepBinaryPlist(3);
        // The marker is followed by a four-byte reference with its lowest byte last. Changing that
        // byte from 5 to 4 turns the reference to the next array into one to this array, so
        // following it never ends.
        loop[loop.indexOf(char(0xa1)) + 4] = 4; // the first array holds itself
        QTest::newRow("binary, an array inside itself") << loop << QString();
    }

    // QFETCH reads the row of the test that is running, so the shared body works here as long as
    // both tables name their columns data and name.
    void nestedDeviceName() { deviceName(); }

    void deviceName() {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        const std::optional<QString> read = Core::propertyListString(data, "Device Name");
        // A missing value is compared as an empty string, which is how the tables write it.
        QCOMPARE(read.value_or(QString()), name);
    }

    void backupsAreLargeBackupFoldersNamedByDevice() {
        const FilePath backups = at("Library/Application Support/MobileSync/Backup");
        // Each folder tries one case: AAA has a readable description, BBB none, CCC a pipe, EEE
        // one nested too deep and FFF a link. DDD is left out for its 8 MiB, while 12 MiB is
        // enough to be offered.
        QVERIFY(Fixture::makeFile(backups + "/00008110-AAA/Manifest.db", 12 * MiB));
        QVERIFY(Fixture::writeFile(
            backups + "/00008110-AAA/Info.plist",
            xmlPlist("<dict><key>Device Name</key><string>Ada’s iPhone</string></dict>")));
        QVERIFY(Fixture::makeFile(backups + "/00008110-BBB/Manifest.db", 12 * MiB));
        QVERIFY(Fixture::makeFile(backups + "/00008110-CCC/Manifest.db", 12 * MiB));
        QCOMPARE(::mkfifo((backups + "/00008110-CCC/Info.plist").constData(), 0644), 0);
        QVERIFY(Fixture::makeFile(backups + "/00008110-DDD/Manifest.db", 8 * MiB));
        QVERIFY(Fixture::makeFile(backups + "/00008110-EEE/Manifest.db", 12 * MiB));
        QVERIFY(Fixture::writeFile(backups + "/00008110-EEE/Info.plist", deepXmlPlist(200'000)));
        QVERIFY(Fixture::makeFile(backups + "/00008110-FFF/Manifest.db", 12 * MiB));
        // The link leads to a description that can be read, so following it would give this backup
        // the name of AAA's device.
        QVERIFY(Fixture::makeSymlink(backups + "/00008110-AAA/Info.plist",
                                     backups + "/00008110-FFF/Info.plist"));
        // Set after all files of the folder are written, because adding one later would move the
        // dates to the present again.
        QVERIFY(Fixture::setModifiedTree(backups + "/00008110-AAA", 1'690'000'000));

        const QList<ScanItem> items = Rules::backupItems(context());
        // A description that cannot be used costs a backup only its device name; the backup itself
        // is still offered.
        QCOMPARE(names(items), (QList<QByteArray>{"00008110-AAA", "00008110-BBB", "00008110-CCC",
                                                  "00008110-EEE", "00008110-FFF"}));
        const QString tail =
            QStringLiteral(" — make sure you have a newer backup (or iCloud) first");
        const ScanItem* named = withUrl(items, backups + "/00008110-AAA");
        QCOMPARE(named->note, QStringLiteral("Ada’s iPhone") + tail);
        QCOMPARE(named->modified, std::optional<Timestamp>(1'690'000'000));
        QCOMPARE(named->risk, Risk::review);
        QCOMPARE(named->category, CleanupCategory::backups);
        // The size covers the whole folder, the description included, not just the large database.
        QCOMPARE(named->size, Fixture::duBytes(named->url));
        QCOMPARE(withUrl(items, backups + "/00008110-BBB")->note,
                 QStringLiteral("Device backup") + tail);
        // A pipe in place of the description neither blocks the scan nor names the device; a
        // description nested too deep to parse and one reached through a link do not either.
        for (const QByteArray backup : {"CCC", "EEE", "FFF"})
            QCOMPARE(withUrl(items, backups + "/00008110-" + backup)->note,
                     QStringLiteral("Device backup") + tail);
    }
};

QTEST_GUILESS_MAIN(DownloadRulesTest)
#include "tst_rules_downloads.moc"
