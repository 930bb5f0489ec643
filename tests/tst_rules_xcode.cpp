/*
 * Builds small fake Xcode folder trees in a temporary home, runs the scan rules over them and
 * compares the items that come back. Files are created first and their dates set afterwards, since
 * creating an entry changes its folder's date. The simulator tests put a shell script in place of
 * the real tool, handed to the rules through the scan context. The home is reset before each test,
 * which the exact item counts depend on.
 */
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>

namespace {

// Sizes here are binary units, and 1 MiB is the smallest size the build folder rule offers, so the
// fixtures sit just below, on or above it.
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;

// Returns a pointer into the caller's list, so that list must stay alive and unchanged while the
// pointer is used. With two items of one name the first wins; with none the result is null, which
// is why callers verify it before reading through it.
const ScanItem* named(const QList<ScanItem>& items, const QString& name) {
    for (const ScanItem& item : items) {
        if (item.displayName == name)
            return &item;
    }
    return nullptr;
}

} // namespace

// The home, its paths and the context come from the privately inherited fixture. QObject has to
// stay the first base, because moc requires that of a class with Q_OBJECT.
class XcodeRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    Core::ScanContext withSimulatorTool(const QString& tool) const {
        // Only the simulator tool is replaced; the other outside tools keep what a default
        // OutsideTools holds.
        Core::OutsideTools tools;
        tools.simulatorControl = tool;
        return context({}, tools);
    }
    // The path is joined as bytes and the slash is already in the prefix, so `relative` starts
    // without one.
    FilePath xcode(const QByteArray& relative) const {
        return at("Library/Developer/Xcode/" + relative);
    }

    // A stand-in for the simulator tool that prints `output` and exits with `status`.
    QString simulatorTool(const QByteArray& output, int status) {
        // The output goes into a file that the script prints with cat, so the quotes and line
        // breaks of the JSON need no shell escaping. Only the file's path stands inside single
        // quotes.
        const FilePath listing = root() + "/listing.json";
        if (!Fixture::writeFile(listing, output))
            return {};
        // Any other command line ends with status 64 and prints nothing, so a rule that called the
        // tool differently would lose its item and fail the rows that expect one. The listing is
        // printed before the exit, so a failing status still comes with complete output.
        return Fixture::writeScript(root() + "/xcrun",
                                    "[ \"$*\" = 'simctl list devices unavailable -j' ] || exit 64\n"
                                    "cat '" +
                                        listing + "'\nexit " + QByteArray::number(status));
    }

private slots:
    void initTestCase() {
        // A failure in initTestCase makes Qt Test skip the test functions, so nothing runs against
        // a home that was not set up.
        QVERIFY(isValid());
        QCOMPARE(context().home(), home());
    }

    // Runs before each test function and also before each data row, so one row's folders do not
    // count in the next.
    void init() { QVERIFY(reset()); }

    void derivedDataOffersEachBuildFolderOfAtLeastOneMiB() {
        // Each entry tests one reason to be listed or left out: 500 KiB is too small, 1020 KiB is
        // just short, 1024 KiB is just enough, and .DS_Store is large enough but excluded by its
        // name.
        QVERIFY(Fixture::makeFile(xcode("DerivedData/Small-abc/Build/x"), 500 * KiB));
        // Plain files have no folder blocks around them, so their allocation is exact.
        QVERIFY(Fixture::makeFile(xcode("DerivedData/just-under"), MiB - 4 * KiB));
        QVERIFY(Fixture::makeFile(xcode("DerivedData/exactly"), MiB));
        QVERIFY(Fixture::makeFile(xcode("DerivedData/App-ghi/Build/x"), 2 * MiB));
        QVERIFY(Fixture::makeFile(xcode("DerivedData/Big-jkl/Build/x"), 30 * MiB));
        QVERIFY(Fixture::makeFile(xcode("DerivedData/.DS_Store"), 2 * MiB));
        // Dates are set once the tree is complete; a file added later would move its folder's date
        // to the present.
        QVERIFY(Fixture::setModifiedTree(xcode("DerivedData/App-ghi"), 1'700'000'000));

        const QList<ScanItem> items = Rules::items(ScanUnit::derivedData, context());
        // Largest first: 30 MiB, 2 MiB, 1 MiB. By name App-ghi would come before Big-jkl, so this
        // also fixes the order. A mismatch returns from the test here, before items.at(1) is read.
        QCOMPARE(Fixture::displayNames(items),
                 (QList<QByteArray>{"Big-jkl", "App-ghi", "exactly"}));
        const ScanItem& app = items.at(1);
        QCOMPARE(app.url, xcode("DerivedData/App-ghi"));
        // The folders' own blocks count too and differ between file systems, so the expected size
        // is measured from the same folder instead of written as 2 MiB.
        QCOMPARE(app.size, Fixture::duBytes(app.url));
        QCOMPARE(app.modified, std::optional<Timestamp>(1'700'000'000));
        QCOMPARE(app.category, CleanupCategory::derivedData);
        QCOMPARE(app.risk, Risk::safe);
        QCOMPARE(app.note, QStringLiteral("Rebuilt automatically on next build"));
    }

    void deviceSupportMarksTheNewestVersionOfEachPlatform() {
        for (const QByteArray version : {"17.0 (21A329)", "17.2 (21C62)", "17.4 (21E219)"}) {
            QVERIFY(Fixture::makeFile(xcode("iOS DeviceSupport/" + version + "/Symbols/dyld"),
                                      2 * MiB));
        }
        QVERIFY(Fixture::makeFile(xcode("watchOS DeviceSupport/10.1/Symbols/dyld"), 2 * MiB));
        // The whole tree gets the older date first and one version the newer date second. In the
        // reverse order the tree call would overwrite 1'710'000'000 and leave no newest version.
        QVERIFY(Fixture::setModifiedTree(xcode("iOS DeviceSupport"), 1'700'000'000));
        QVERIFY(Fixture::setModified(xcode("iOS DeviceSupport/17.4 (21E219)"), 1'710'000'000));

        const QList<ScanItem> items = Rules::deviceSupportItems(context());
        // Three iOS versions and one watchOS version.
        QCOMPARE(items.size(), 4);
        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::deviceSupport);
            // A lower bound only, since the folders around the 2 MiB file add blocks of their own.
            QVERIFY(item.size >= 2 * MiB);
        }
        const ScanItem* newest = named(items, QStringLiteral("17.4 (21E219)"));
        QVERIFY(newest);
        QCOMPARE(newest->risk, Risk::review);
        QCOMPARE(newest->note, QStringLiteral("Most recent iOS version — keep if you still debug "
                                              "on this device"));
        const ScanItem* older = named(items, QStringLiteral("17.0 (21A329)"));
        QVERIFY(older);
        QCOMPARE(older->risk, Risk::safe);
        QCOMPARE(older->note,
                 QStringLiteral("Re-copied from the device the next time it connects"));
        // The only watchOS version is its platform's newest; platforms come in their fixed order.
        QCOMPARE(items.last().displayName, QStringLiteral("10.1"));
        QCOMPARE(items.last().risk, Risk::review);
        QVERIFY(items.last().note->startsWith(QStringLiteral("Most recent watchOS version")));
    }

    // Two versions of 2 MiB are present in each row; the row adds a third entry with the latest
    // date, or none. The expected number of review marks shows whether that entry takes the mark
    // away from the other two.
    void deviceSupportNewestChoice_data() {
        QTest::addColumn<QByteArray>("newestEntry"); // written last; empty: all dates equal
        QTest::addColumn<qint64>("newestBytes");
        QTest::addColumn<int>("reviewCount");

        // 17.4 has the latest date but only 500 KiB, so it is not offered. The mark is not passed
        // on to 17.0 or 17.2, and none of the offered items is marked.
        QTest::newRow("newest too small is absent, nobody replaces it")
            << QByteArray("17.4") << 500 * KiB << 0;
        // The hidden file is no version, yet its later date still leaves both versions unmarked.
        QTest::newRow("a newer .DS_Store marks no version") << QByteArray(".DS_Store") << KiB << 0;
        // With no third entry the byte count in this row is not used.
        QTest::newRow("equal dates: the first listed") << QByteArray() << 2 * MiB << 1;
    }

    void deviceSupportNewestChoice() {
        QFETCH(QByteArray, newestEntry);
        QFETCH(qint64, newestBytes);
        QFETCH(int, reviewCount);
        const FilePath folder = xcode("tvOS DeviceSupport");
        QVERIFY(Fixture::makeFile(folder + "/17.0/Symbols/a", 2 * MiB));
        QVERIFY(Fixture::makeFile(folder + "/17.2/Symbols/a", 2 * MiB));
        if (!newestEntry.isEmpty()) {
            const FilePath entry = folder + '/' + newestEntry;
            // A name with a leading dot becomes a plain file; any other name becomes a version
            // folder with its data below Symbols.
            QVERIFY(newestEntry.startsWith('.')
                        ? Fixture::makeFile(entry, newestBytes)
                        : Fixture::makeFile(entry + "/Symbols/a", newestBytes));
        }
        QVERIFY(Fixture::setModifiedTree(folder, 1'700'000'000));
        if (!newestEntry.isEmpty())
            QVERIFY(Fixture::setModified(folder + '/' + newestEntry, 1'710'000'000));

        const QList<ScanItem> items = Rules::deviceSupportItems(context());
        // 17.0 and 17.2 in each row: the extra entry is either too small, hidden or absent.
        QCOMPARE(items.size(), 2);
        QList<QString> reviewed;
        for (const ScanItem& item : items) {
            if (item.risk == Risk::review)
                reviewed.append(item.displayName);
        }
        QCOMPARE(reviewed.size(), reviewCount);
        if (reviewCount == 1) {
            // The order of a folder listing depends on the file system, so the expected first
            // version is read through listFolder and not assumed to be 17.0.
            const QList<Rules::ListedEntry> listing = Rules::listFolder(folder);
            QCOMPARE(reviewed.first(), QString::fromUtf8(listing.first().name));
        }
    }

    void xcodeExtrasAreTheFixedFoldersThatExistAsFolders() {
        QVERIFY(Fixture::makeFile(at("Library/Developer/CoreSimulator/Caches/dyld/a"), 2 * MiB));
        QVERIFY(Fixture::makeFile(xcode("UserData/Previews/Simulator Devices/a"), 2 * MiB));
        // 800 KiB is not enough for an item, so "Built products" is missing from the first result.
        // The file is written again with 2 MiB further down, and then the item appears.
        QVERIFY(Fixture::makeFile(xcode("Products/Debug/App"), 800 * KiB));
        QVERIFY(Fixture::makeFile(xcode("iOS Device Logs/crash.ips"), 3 * MiB));
        // A link to a large folder is not the folder.
        QVERIFY(Fixture::makeFile(root() + "/elsewhere/docs/a", 5 * MiB));
        QVERIFY(Fixture::makeSymlink(root() + "/elsewhere/docs", xcode("DocumentationCache")));
        QVERIFY(Fixture::setModifiedTree(xcode("iOS Device Logs"), 1'600'000'000));

        QList<ScanItem> items = Rules::xcodeExtraItems(context());
        // The order is fixed and not by size: the device logs are the largest with 3 MiB and still
        // come last. The 5 MiB behind the DocumentationCache link would be enough for an item, so
        // only its being a link keeps it out.
        QCOMPARE(Fixture::displayNames(items),
                 (QList<QByteArray>{"Simulator caches", "SwiftUI preview simulators",
                                    "iOS device logs"}));
        QCOMPARE(items.at(0).note, QStringLiteral("Rebuilt by the Simulator"));
        QCOMPARE(items.at(1).note, QStringLiteral("Recreated the next time a preview runs"));
        QCOMPARE(items.at(2).note, QStringLiteral("Crash logs pulled from devices"));
        QCOMPARE(items.at(2).modified, std::optional<Timestamp>(1'600'000'000));
        QCOMPARE(items.at(2).size, Fixture::duBytes(xcode("iOS Device Logs")));

        QVERIFY(Fixture::makeFile(xcode("Products/Debug/App"), 2 * MiB));
        items = Rules::xcodeExtraItems(context());
        // The null check has to come before the next line, which reads the note through the same
        // lookup.
        QVERIFY(named(items, QStringLiteral("Built products")));
        QCOMPARE(named(items, QStringLiteral("Built products"))->note,
                 QStringLiteral("Re-created when you build again"));
    }

    void xcodeExtraWithoutDatesHasNone() {
        QVERIFY(Fixture::makeFile(xcode("DeviceLogs/a"), 2 * MiB));
        // A date of 0 counts as no date, so the item's modified is empty and does not hold the
        // start of the epoch.
        QVERIFY(Fixture::setModifiedTree(xcode("DeviceLogs"), 0));
        const QList<ScanItem> items = Rules::xcodeExtraItems(context());
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().displayName, QStringLiteral("Device logs"));
        QCOMPARE(items.first().modified, std::nullopt);
    }

    // Apart from the one expected archive, each entry breaks a single condition: Tiny is too
    // small, Shouty has its extension in capitals, notes.txt has another extension, Loose lies
    // outside a date folder and stray-file is no folder.
    void archivesAreFoundInsideDateFoldersOnly() {
        const FilePath archives = xcode("Archives");
        QVERIFY(
            Fixture::makeFile(archives + "/2024-01-05/Halcyra 1.2.xcarchive/Products/a", 2 * MiB));
        QVERIFY(Fixture::makeFile(archives + "/2024-01-05/Tiny.xcarchive/Products/a", 500 * KiB));
        QVERIFY(Fixture::makeFile(archives + "/2024-01-05/Shouty.XCARCHIVE/Products/a", 2 * MiB));
        QVERIFY(Fixture::makeFile(archives + "/2024-01-05/notes.txt", 2 * MiB));
        QVERIFY(Fixture::makeFile(archives + "/Loose.xcarchive/Products/a", 2 * MiB));
        QVERIFY(Fixture::makeFile(archives + "/stray-file", 2 * MiB));
        // A date folder that is a link leads out of the home: its archives are not the home's.
        QVERIFY(Fixture::makeFile(root() + "/elsewhere/Other.xcarchive/Products/a", 2 * MiB));
        QCOMPARE(
            ::symlink((root() + "/elsewhere").constData(), (archives + "/2024-02-01").constData()),
            0);
        // The bundle's contents keep 1'700'000'000 while the bundle itself is set back to
        // 1'690'000'000 next, so the two possible sources of the item's date can be told apart.
        QVERIFY(Fixture::setModifiedTree(archives, 1'700'000'000));
        QVERIFY(
            Fixture::setModified(archives + "/2024-01-05/Halcyra 1.2.xcarchive", 1'690'000'000));

        const QList<ScanItem> items = Rules::archiveItems(context());
        QCOMPARE(items.size(), 1);
        const ScanItem& item = items.first();
        // The extension is dropped and the name of the date folder is appended.
        QCOMPARE(item.displayName, QStringLiteral("Halcyra 1.2 · 2024-01-05"));
        QCOMPARE(item.url, archives + "/2024-01-05/Halcyra 1.2.xcarchive");
        // The bundle's own date, not the newest one inside.
        QCOMPARE(item.modified, std::optional<Timestamp>(1'690'000'000));
        QCOMPARE(item.risk, Risk::review);
        QCOMPARE(item.category, CleanupCategory::archives);
        QCOMPARE(item.note, QStringLiteral("Keep archives of shipped builds — they hold the dSYMs "
                                           "for crash reports"));
    }

    // Each row is a tool output with an exit status. An empty displayName means that no item may
    // appear, which is what malformed output must lead to as well.
    void simulators_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("displayName"); // empty: no item
        QTest::addColumn<QString>("names");

        const QByteArray one = R"({"devices":{"com.apple.CoreSimulator.SimRuntime.iOS-16-0":[
            {"udid":"A1","name":"iPhone 8","state":"Shutdown","isAvailable":false}]}})";
        QTest::newRow("one device")
            << one << 0 << QStringLiteral("1 unavailable simulator") << QStringLiteral("iPhone 8");
        // The title counts devices, so both iPhone 8 entries count and the total is 6. The note
        // lists distinct names in case-sensitive order, capitals first, and stops after four:
        // iPhone 8 sorts fifth and is left out. The unrelated "extra" key is ignored.
        QTest::newRow("six devices, five names")
            << QByteArray(R"({"devices":{"r1":[{"udid":"1","name":"iPhone 8"},
                {"udid":"2","name":"iPad Air"},{"udid":"3","name":"iPhone 8"}],
                "r2":[{"udid":"4","name":"apple tv"},{"udid":"5","name":"Watch"},
                {"udid":"6","name":"Zed"}]},"extra":[1,2]})")
            << 0 << QStringLiteral("6 unavailable simulators")
            << QStringLiteral("Watch, Zed, apple tv, iPad Air");
        // The output is the valid listing of the first row, so the exit status alone must suppress
        // the item.
        QTest::newRow("tool failed") << one << 1 << QString() << QString();
        QTest::newRow("no devices")
            << QByteArray(R"({"devices":{"r":[]}})") << 0 << QString() << QString();
        QTest::newRow("empty output") << QByteArray() << 0 << QString() << QString();
        QTest::newRow("garbage") << QByteArray("xcrun: error: unable to find utility") << 0
                                 << QString() << QString();
        // Forty bytes end inside the runtime's name, so the JSON is never closed.
        QTest::newRow("truncated") << one.left(40) << 0 << QString() << QString();
        QTest::newRow("no name") << QByteArray(R"({"devices":{"r":[{"udid":"A"}]}})") << 0
                                 << QString() << QString();
        QTest::newRow("udid a number") << QByteArray(R"({"devices":{"r":[{"udid":7,"name":"x"}]}})")
                                       << 0 << QString() << QString();
        QTest::newRow("name null") << QByteArray(R"({"devices":{"r":[{"udid":"7","name":null}]}})")
                                   << 0 << QString() << QString();
        QTest::newRow("devices an array")
            << QByteArray(R"({"devices":[]})") << 0 << QString() << QString();
        QTest::newRow("runtime not an array")
            << QByteArray(R"({"devices":{"r":{"udid":"7","name":"x"}}})") << 0 << QString()
            << QString();
        QTest::newRow("device not an object")
            << QByteArray(R"({"devices":{"r":["x"]}})") << 0 << QString() << QString();
        QTest::newRow("no devices key")
            << QByteArray(R"({"runtimes":{}})") << 0 << QString() << QString();
        QTest::newRow("top level an array") << QByteArray("[]") << 0 << QString() << QString();
    }

    void simulators() {
        QFETCH(QByteArray, output);
        QFETCH(int, status);
        QFETCH(QString, displayName);
        QFETCH(QString, names);
        const QString tool = simulatorTool(output, status);
        // Without this check a script that could not be written would look like a tool that
        // failed, and the rows expecting no item would pass for the wrong reason.
        QVERIFY(!tool.isEmpty());

        const QList<ScanItem> items = Rules::unavailableSimulatorItems(withSimulatorTool(tool));
        if (displayName.isEmpty()) {
            QVERIFY(items.isEmpty());
            return;
        }
        QCOMPARE(items.size(), 1);
        const ScanItem& item = items.first();
        QCOMPARE(item.displayName, displayName);
        QCOMPARE(item.note, names + QStringLiteral(" — removed with `xcrun simctl delete "
                                                   "unavailable` (permanent)"));
        QCOMPARE(item.kind, ScanItem::Kind::unavailableSimulators);
        QCOMPARE(item.category, CleanupCategory::simulators);
        QCOMPARE(item.risk, Risk::safe);
        QCOMPARE(item.url, at("Library/Developer/CoreSimulator/Devices"));
        QCOMPARE(item.modified, std::nullopt);
        QCOMPARE(item.size, 0); // no device folders exist
    }

    // AAA and BBB add up. GONE is listed but has no folder and adds nothing, while CCC has a
    // folder but is not in the listing, so its 5 MiB must stay out.
    void simulatorSizeAddsTheDeviceFolders() {
        const FilePath devices = at("Library/Developer/CoreSimulator/Devices");
        QVERIFY(Fixture::makeFile(devices + "/AAA/data/disk", 3 * MiB));
        QVERIFY(Fixture::makeFile(devices + "/BBB/data/disk", 2 * MiB));
        QVERIFY(Fixture::makeFile(devices + "/CCC/data/disk", 5 * MiB)); // not unavailable
        const QString tool = simulatorTool(R"({"devices":{"r":[{"udid":"AAA","name":"a"},
            {"udid":"BBB","name":"b"},{"udid":"GONE","name":"c"}]}})",
                                           0);
        // The driver runs each unit on its own plain thread; the tool must work from there.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QList<ScanItem> items;
        // The join follows at once, so the thread has finished writing `items` before this thread
        // reads it, and the captured locals outlive it.
        std::thread([&] {
            items = Rules::unavailableSimulatorItems(withSimulatorTool(tool));
        }).join();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().size,
                 Fixture::duBytes(devices + "/AAA") + Fixture::duBytes(devices + "/BBB"));
    }

    void simulatorsWithoutTheToolChain() {
        // A real tool could report simulators of this machine, which would make the empty results
        // below a matter of chance.
        if (QFile::exists(Core::OutsideTools().simulatorControl))
            QSKIP("this machine has a simulator tool chain");
        QVERIFY(Rules::unavailableSimulatorItems(context()).isEmpty());
        QVERIFY(Rules::items(ScanUnit::simulators, context()).isEmpty());
    }
};

// The rules need no window system, so a core application is enough. The .moc file is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(XcodeRulesTest)
#include "tst_rules_xcode.moc"
