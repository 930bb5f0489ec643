/*
 * Builds small project trees in a temporary home, runs Rules::projectItems on them and compares
 * what it offers: a long-idle project as a whole, or just the node_modules of one idle for a
 * shorter time. A test creates files first, sets the modification dates last, and then scans with
 * a fixed clock, because the age of the newest counted file decides the outcome. The home folder
 * is itself a link, so path checks also cover that case. One test runs the scan units together on
 * the real clock to look for overlaps, and the last one checks the date text used in the notes.
 */
#include "rules/abbreviated_date.h"
#include "rules/rules.h"
#include "scan/cancellation.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QTest>

#include <stop_token>
#include <sys/stat.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;
// A fixed clock, which projectItems takes as an argument. Ages can then be exact to the second, as
// the threshold rows need.
constexpr Timestamp now = 1'750'000'000;
constexpr qint64 day = 86'400;

QList<QByteArray> names(QList<ScanItem> items, CleanupCategory category) {
    items.removeIf([category](const ScanItem& item) { return item.category != category; });
    return Fixture::displayNames(items);
}

} // namespace

// TempHome supplies the paths and the context. Qt Test runs initTestCase once and init before each
// test function and data row; a slot ending in _data fills the table for the slot of the same
// name. A failed QVERIFY or QCOMPARE returns from the slot at once, so later lines must not be
// needed for cleaning up.
class ProjectRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    // A project with a marker and `bytes` of data, every date set to `lastActivity`.
    bool makeProject(const QByteArray& relative, qint64 bytes, Timestamp lastActivity,
                     const QByteArray& marker = "package.json") {
        // The dates come last because creating a file also renews the date of the folder that
        // holds it. A test that adds something to the project afterwards has to set the dates
        // again.
        return Fixture::makeFile(at(relative + '/' + marker), 10) &&
               Fixture::makeFile(at(relative + "/src/data.bin"), bytes) &&
               Fixture::setModifiedTree(at(relative), lastActivity);
    }

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        // Some systems reach the home folder through a link (/home -> /var/home); projects must
        // still be found at paths inside the home folder as the rules know it.
        QVERIFY(Fixture::makeDir(root() + "/real-home"));
        QVERIFY(Fixture::makeSymlink("real-home", home()));
        QCOMPARE(context().home(), home());
    }

    // Needed between data rows too: idleThresholds builds Projects/app anew in each row, and
    // leftovers would change its dates and sizes. The home link is made once, in initTestCase, so
    // it has to outlive the reset.
    void init() { QVERIFY(reset()); }

    // Developer/a/b/c/depth4 lies four levels below its root and is found;
    // Developer/a/b/c/d/depth5 lies five below and is not. Each project here is 6 MiB and 400 days
    // old, enough to be offered, so a missing name comes from the search and not from size or age.
    void searchFindsProjectsOneToFourLevelsBelowARoot() {
        const Timestamp old = now - 400 * day;
        QVERIFY(makeProject("Developer/depth1", 6 * MiB, old));
        QVERIFY(makeProject("Developer/a/depth2", 6 * MiB, old, "Cargo.toml"));
        QVERIFY(makeProject("Developer/a/b/c/depth4", 6 * MiB, old, "App.xcodeproj"));
        QVERIFY(makeProject("Developer/a/b/c/d/depth5", 6 * MiB, old));
        QVERIFY(makeProject("Developer/.hidden/p-hidden", 6 * MiB, old));
        QVERIFY(makeProject("Developer/vendor/p-vendor", 6 * MiB, old));
        QVERIFY(makeProject("Developer/node_modules/p-nm", 6 * MiB, old));
        QVERIFY(makeProject("Developer/Tool.app/p-app", 6 * MiB, old));
        QVERIFY(makeProject("Developer/depth1/inner", 6 * MiB, old)); // inside a project
        QVERIFY(makeProject("Documents/thing", 6 * MiB, old, "Makefile"));
        QVERIFY(makeProject("projects-not-a-root/p-elsewhere", 6 * MiB, old));
        // A root is never a project itself, and links are not followed while searching.
        QVERIFY(Fixture::makeFile(at("Documents/Makefile"), 6 * MiB));
        QVERIFY(makeProject("linked-target/p-linked", 6 * MiB, old));
        QVERIFY(Fixture::makeSymlink(at("linked-target"), at("Developer/link")));
        // The inner project, the Makefile and the link were added after folders around them had
        // been dated, which renewed those folders. This pass makes the trees uniformly old again.
        for (const QByteArray root : {"Developer", "Documents", "linked-target"})
            QVERIFY(Fixture::setModifiedTree(at(root), old));

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        QList<QByteArray> found = names(items, CleanupCategory::oldProjects);
        std::sort(found.begin(), found.end());
        QCOMPARE(found, (QList<QByteArray>{"depth1", "depth2", "depth4", "thing"}));
    }

    // At most one of the two expected lists is filled in a row, because a project offered whole
    // already contains its node_modules.
    void idleThresholds_data() {
        QTest::addColumn<qint64>("idleSeconds");
        QTest::addColumn<qint64>("projectBytes");
        QTest::addColumn<QList<QByteArray>>("dormant");
        QTest::addColumn<QList<QByteArray>>("idleModules");

        const QList<QByteArray> whole{"app"};
        const QList<QByteArray> modules{"app/node_modules"};
        QTest::newRow("active") << 10 * day << 6 * MiB << QList<QByteArray>{}
                                << QList<QByteArray>{};
        // 182 * 86,400 = 15,724,800 seconds. The limit itself does not count as idle yet; one
        // second more does. The cast is needed because the literal is an int, and Qt Test wants
        // the type given to addColumn.
        QTest::newRow("exactly 182 days")
            << qint64(15'724'800) << 6 * MiB << QList<QByteArray>{} << QList<QByteArray>{};
        QTest::newRow("182 days and a second")
            << qint64(15'724'801) << 6 * MiB << QList<QByteArray>{} << modules;
        // 365 * 86,400 = 31,536,000 seconds. At exactly this age node_modules is still offered
        // alone; one second later the whole project takes its place.
        QTest::newRow("exactly 365 days")
            << qint64(31'536'000) << 6 * MiB << QList<QByteArray>{} << modules;
        QTest::newRow("365 days and a second")
            << qint64(31'536'001) << 6 * MiB << whole << QList<QByteArray>{};
        // 4 MB with its node_modules: too small to offer, and its node_modules are not offered
        // on their own either.
        QTest::newRow("dormant but small")
            << 400 * day << 2 * MiB << QList<QByteArray>{} << QList<QByteArray>{};
    }

    void idleThresholds() {
        QFETCH(qint64, idleSeconds);
        QFETCH(qint64, projectBytes);
        QFETCH(QList<QByteArray>, dormant);
        QFETCH(QList<QByteArray>, idleModules);
        const Timestamp last = now - idleSeconds;
        QVERIFY(makeProject("Projects/app", projectBytes, last));
        QVERIFY(Fixture::makeFile(at("Projects/app/node_modules/react/index.js"), 2 * MiB));
        // Dependency and tool folders change on their own; they are not the developer's work.
        QVERIFY(Fixture::setModifiedTree(at("Projects/app"), last));
        // Has to follow setModifiedTree, which would overwrite it. If this minute-old file counted
        // as activity, no row could offer anything.
        QVERIFY(Fixture::setModified(at("Projects/app/node_modules/react/index.js"), now - 60));

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        QCOMPARE(names(items, CleanupCategory::oldProjects), dormant);
        QCOMPARE(names(items, CleanupCategory::nodeModules), idleModules);
        for (const ScanItem& item : items) {
            QCOMPARE(item.modified, std::optional<Timestamp>(last));
            QCOMPARE(item.size, Fixture::duBytes(item.url));
            const QString date = Rules::abbreviatedDate(last);
            if (item.category == CleanupCategory::oldProjects) {
                QCOMPARE(item.url, at("Projects/app"));
                QCOMPARE(item.risk, Risk::review);
                QCOMPARE(item.note,
                         QStringLiteral("Last touched ") + date +
                             QStringLiteral(" — consider archiving to an external drive"));
            } else {
                QCOMPARE(item.url, at("Projects/app/node_modules"));
                QCOMPARE(item.risk, Risk::safe);
                QCOMPARE(item.note, QStringLiteral("Project idle since ") + date +
                                        QStringLiteral(" — `npm install` restores it"));
            }
        }
    }

    // At 200 days the project lies between the limits of 182 and 365 days, so its node_modules is
    // offered unless something newer counts. A single noisy file that counted would empty the
    // result. Offering a whole project follows a stricter date, tested in
    // dormantProjectIsDatedByWhatItHolds.
    void lastActivityLeavesOutToolFolders() {
        const Timestamp last = now - 200 * day;
        QVERIFY(makeProject("Code/web", 100 * KiB, last));
        for (const QByteArray noisy : {".git/index", "build/out.o", ".DS_Store", ".next/cache",
                                       "dist/app.js", ".idea/x", ".vscode/settings.json", "Pods/x",
                                       "DerivedData/x", ".build/x", ".turbo/x", ".cache/x"}) {
            QVERIFY(Fixture::makeFile(at("Code/web/" + noisy), 10));
            QVERIFY(Fixture::setModified(at("Code/web/" + noisy), now - 60));
        }
        QVERIFY(Fixture::makeFile(at("Code/web/node_modules/a/x"), 2 * MiB));
        QVERIFY(Fixture::setModifiedTree(at("Code/web/node_modules"), now - 60));
        // The folders that hold the noisy entries changed when those were written.
        for (const QByteArray folder :
             {"", "/.git", "/build", "/.next", "/dist", "/.idea", "/.vscode", "/Pods",
              "/DerivedData", "/.build", "/.turbo", "/.cache"})
            QVERIFY(Fixture::setModified(at("Code/web" + folder), last));

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        QCOMPARE(names(items, CleanupCategory::nodeModules),
                 (QList<QByteArray>{"web/node_modules"}));
        QCOMPARE(items.first().modified, std::optional<Timestamp>(last));
    }

    // A project offered whole is never dated older than a file a person could have written in
    // it: build and editor folders count, only what a package manager fills does not.
    void dormantProjectIsDatedByWhatItHolds_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<qint64>("entryAge"); // days
        QTest::addColumn<qint64>("datedAge"); // days; 0: not dormant
        for (const char* entry : {"build/notes.md", "dist/deep/er/notes.md", ".vscode/tasks.json",
                                  ".idea/workspace.xml", ".git/COMMIT_EDITMSG", "src/build/x.md"})
            QTest::newRow(entry) << QByteArray(entry) << qint64(1) << qint64(0);
        // The rest of the project is 400 days old. A file of 300 days is inside the 365-day limit
        // and keeps the project from being offered. One of 380 days is past it, so the project is
        // offered, but dated 380 days ago and not 400.
        QTest::newRow("build, ten months ago")
            << QByteArray("build/notes.md") << qint64(300) << qint64(0);
        QTest::newRow("build, thirteen months ago")
            << QByteArray("build/notes.md") << qint64(380) << qint64(380);
        for (const char* entry :
             {"node_modules/a/index.js", "Pods/Lib/x.m", "build/node_modules/a/index.js"})
            QTest::newRow(entry) << QByteArray(entry) << qint64(1) << qint64(400);
    }

    void dormantProjectIsDatedByWhatItHolds() {
        QFETCH(QByteArray, entry);
        QFETCH(qint64, entryAge);
        QFETCH(qint64, datedAge);
        const Timestamp old = now - 400 * day;
        QVERIFY(makeProject("Projects/app", 6 * MiB, old));
        const FilePath file = at("Projects/app/" + entry);
        QVERIFY(Fixture::makeFile(file, 10));
        QVERIFY(Fixture::setModifiedTree(at("Projects/app"), old));
        // Set after the tree, so that this file alone carries the newer date and the folders
        // around it stay at 400 days.
        QVERIFY(Fixture::setModified(file, now - entryAge * day));

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        if (datedAge == 0) {
            QCOMPARE(names(items, CleanupCategory::oldProjects), QList<QByteArray>{});
            return;
        }
        QCOMPARE(names(items, CleanupCategory::oldProjects), QList<QByteArray>{"app"});
        const Timestamp dated = now - datedAge * day;
        QCOMPARE(items.first().modified, std::optional<Timestamp>(dated));
        QCOMPARE(items.first().note,
                 QStringLiteral("Last touched ") + Rules::abbreviatedDate(dated) +
                     QStringLiteral(" — consider archiving to an external drive"));
        QCOMPARE(items.first().size, Fixture::duBytes(at("Projects/app")));
    }

    void nodeModulesSearch() {
        const Timestamp last = now - 200 * day;
        QVERIFY(makeProject("repos/mono", 10 * KiB, last));
        const QList<QByteArray> modules{
            "node_modules",                // offered
            "packages/web/node_modules",   // offered
            "a/b/c/d/node_modules",        // five levels below: offered
            "a/b/c/d/e/node_modules",      // six levels below: not searched
            "small/node_modules",          // under 1 MiB
            ".hidden/node_modules",        // hidden folders are not searched
            "vendor/node_modules",         // nor folders never descended into
            "node_modules/x/node_modules", // nested: part of the outer one
        };
        for (const QByteArray& folder : modules) {
            const qint64 bytes = folder.startsWith("small") ? 600 * KiB : 2 * MiB;
            QVERIFY(Fixture::makeFile(at("repos/mono/" + folder + "/pkg/index.js"), bytes));
        }
        QVERIFY(Fixture::setModifiedTree(at("repos/mono"), last));

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        // The result is not sorted first, so its order is checked as well: folders one, three and
        // five levels below the project, in that sequence. The nested node_modules gets no entry
        // of its own and counts towards the size of the outer one.
        QCOMPARE(names(items, CleanupCategory::nodeModules),
                 (QList<QByteArray>{"mono/node_modules", "mono/packages/web/node_modules",
                                    "mono/a/b/c/d/node_modules"}));
        for (const ScanItem& item : items) {
            QCOMPARE(item.modified, std::optional<Timestamp>(last));
            QCOMPARE(item.size, Fixture::duBytes(item.url));
        }
        QCOMPARE(items.at(1).url, at("repos/mono/packages/web/node_modules"));
    }

    void rootsResolveLinks() {
        const Timestamp old = now - 400 * day;
        QVERIFY(makeProject("Developer/tools/once", 6 * MiB, old));
        QVERIFY(Fixture::makeSymlink(at("Developer"), at("dev")));             // same root
        QVERIFY(Fixture::makeSymlink(at("Developer/tools"), at("workspace"))); // root inside one
        QVERIFY(Fixture::makeSymlink(at("missing-target"), at("Sites")));      // dangling root
        QVERIFY(Fixture::makeFile(at("GitHub"), 10));                          // not a folder

        const QList<ScanItem> items = Rules::projectItems(context(), now);
        // The project comes twice, not three times. Developer and dev resolve to the same folder
        // and are searched as one root, while workspace resolves to Developer/tools, a different
        // root that reaches the project again.
        QCOMPARE(names(items, CleanupCategory::oldProjects), (QList<QByteArray>{"once", "once"}));
        // Found through a resolved root, the project's path holds no link.
        QCOMPARE(items.first().url, at("Developer/tools/once"));
        // ...so the guard accepts them, with the home folder itself reached through a link.
        QCOMPARE(Rules::items(ScanUnit::projects, context()).size(), 2);
    }

    // A root that leads into the caches folder, or is a protected folder, is not searched: its
    // folders are offered as caches already, or hold settings.
    void rootsIntoCachesOrProtectedFoldersAreNotSearched() {
        const Timestamp old = now - 400 * day;
        QVERIFY(makeProject(".cache/tool/pkg", 6 * MiB, old));
        QVERIFY(makeProject(".config/app/pkg", 6 * MiB, old));
        // Three cases: a root that is the caches folder, one that leads to a folder inside it, and
        // one that is a protected folder. Both projects are big and old enough to be offered if a
        // search reached them.
        QVERIFY(Fixture::makeSymlink(at(".cache"), at("Code")));
        QVERIFY(Fixture::makeSymlink(at(".cache/tool"), at("repos")));
        QVERIFY(Fixture::makeSymlink(at(".config"), at("dev")));
        QVERIFY(Rules::projectItems(context(), now).isEmpty());
    }

    // Every unit of one scan together: a project root that leads into the caches, a dormant
    // project holding output and dependencies, an idle one holding both. No folder is offered
    // twice or inside another offer, so the offers never add up to more than the home holds.
    void aWholeScanOffersEachFolderOnce() {
        // The runner takes no time argument, so the dates follow the real clock. 400 and 200 days
        // lie far enough from the limits that the running time of the test does not matter.
        const Timestamp today = QDateTime::currentSecsSinceEpoch();
        QVERIFY(makeProject(".cache/tool/pkg", 12 * MiB, today - 400 * day));
        QVERIFY(Fixture::makeSymlink(at(".cache"), at("Code")));
        // Both projects hold the same 13 MiB: 5 in target, 2 in node_modules and 6 in src. Their
        // age alone decides that one is offered whole and the other in parts.
        for (const QByteArray project : {"Projects/old", "Projects/idle"}) {
            QVERIFY(Fixture::makeFile(at(project + "/Cargo.toml"), 10));
            QVERIFY(Fixture::makeFile(at(project + "/target/debug/build/out.o"), 3 * MiB));
            QVERIFY(Fixture::makeFile(at(project + "/target/debug/app"), 2 * MiB));
            QVERIFY(Fixture::makeFile(at(project + "/web/node_modules/pkg/index.js"), 2 * MiB));
            QVERIFY(Fixture::makeFile(at(project + "/src/main.rs"), 6 * MiB));
        }
        QVERIFY(Fixture::setModifiedTree(at("Projects/old"), today - 400 * day));
        QVERIFY(Fixture::setModifiedTree(at("Projects/idle"), today - 200 * day));

        const auto runner = Rules::runnerForOneScan(context());
        QList<ScanItem> offered;
        for (const ScanUnit unit : allScanUnits())
            offered += runner(unit);
        QStringList described;
        qint64 total = 0;
        for (const ScanItem& item : offered) {
            described.append(QString::fromUtf8(item.url.mid(home().size() + 1)) + QLatin1Char(' ') +
                             QString::number(item.size));
            total += item.size;
            // Compares addresses to skip the item itself; comparing paths would also skip a real
            // duplicate. The added slash keeps a sibling whose name merely begins the same from
            // counting as nested.
            for (const ScanItem& other : offered) {
                if (&other != &item)
                    QVERIFY2(!item.url.startsWith(other.url + '/') && item.url != other.url,
                             item.url + " lies in " + other.url);
            }
        }
        const auto sizeOf = [&](const QByteArray& relative) {
            for (const ScanItem& item : offered) {
                if (item.url == at(relative))
                    return item.size;
            }
            return qint64(-1);
        };
        QVERIFY2(sizeOf("Projects/old") > 0, qPrintable(described.join(QLatin1Char(','))));
        QVERIFY(sizeOf("Projects/idle/web/node_modules") > 0);
        QVERIFY2(sizeOf(".cache/tool") > 0, qPrintable(described.join(QLatin1Char(','))));
        // The whole idle output, the part its dating walk leaves out included.
        QCOMPARE(sizeOf("Projects/idle/target"), Fixture::duBytes(at("Projects/idle/target")));
        QCOMPARE(sizeOf("Projects/old"), Fixture::duBytes(at("Projects/old")));
        // Measured at real-home, since home() is a link to it. A folder counted twice could push
        // the total above this.
        QVERIFY(total <= Fixture::duBytes(root() + "/real-home"));
    }

    void badTreesEndQuietly() {
        const Timestamp old = now - 400 * day;
        QVERIFY(makeProject("src/loops", 6 * MiB, old));
        QVERIFY(Fixture::makeSymlink(".", at("src/self")));
        QVERIFY(Fixture::makeSymlink("..", at("src/a-up")));
        QVERIFY(Fixture::makeSymlink("loop-b", at("src/loops/loop-a")));
        QVERIFY(Fixture::makeSymlink("loop-a", at("src/loops/loop-b")));
        QVERIFY(Fixture::setModifiedTree(at("src/loops"), old));
        // A long node_modules chain in an idle project, and a name that is not UTF-8.
        const Timestamp idle = now - 200 * day;
        // The byte 0xE9 before a slash is not valid UTF-8. The loop brings the chain to 51
        // node_modules folders, one inside the other, and just the outermost may be offered.
        QByteArray chain = "src/caf\xe9/node_modules";
        for (int i = 0; i < 50; ++i)
            chain += "/pkg/node_modules";
        QVERIFY(Fixture::makeFile(at("src/caf\xe9/package.json"), 10));
        QVERIFY(Fixture::makeFile(at(chain + "/index.js"), 2 * MiB));
        QVERIFY(Fixture::setModifiedTree(at("src/caf\xe9"), idle));
        QVERIFY(Fixture::makeDir(at("src/locked/deeper")));
        QCOMPARE(::chmod(at("src/locked").constData(), 0), 0);

        // The folder is unlocked straight after the scan, before a failing check can leave the
        // function and leave behind a folder that an ordinary user cannot clear.
        const QList<ScanItem> items = Rules::projectItems(context(), now);
        ::chmod(at("src/locked").constData(), 0755);
        QCOMPARE(names(items, CleanupCategory::oldProjects), (QList<QByteArray>{"loops"}));
        QCOMPARE(names(items, CleanupCategory::nodeModules).size(), 1);
        const ScanItem& modules =
            items.at(items.first().category == CleanupCategory::nodeModules ? 0 : 1);
        // The path keeps the raw byte, since it has to lead to the folder. The display name shows
        // U+FFFD in its place.
        QCOMPARE(modules.url, at("src/caf\xe9/node_modules"));
        QCOMPARE(modules.displayName, QStringLiteral("caf\uFFFD/node_modules"));
    }

    void cancelledSearchFindsNothing() {
        QVERIFY(makeProject("Developer/p", 6 * MiB, now - 400 * day));
        std::stop_source stop;
        stop.request_stop();
        // projectItems takes no token, so the scope has to be alive during the call. The token is
        // stopped beforehand; without it this old 6 MiB project would be offered.
        CancellationScope scope(stop.get_token());
        QVERIFY(Rules::projectItems(context(), now).isEmpty());
    }

    void abbreviatedDateFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("Jan 5, 2024");
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("5. Jan. 2024");
        QTest::newRow("Japanese") << QStringLiteral("ja_JP") << QStringLiteral("2024年1月5日");
    }

    void abbreviatedDateFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // Without a time zone QDateTime means local time. Noon stays well away from midnight,
        // where the day could change.
        const Timestamp noon = QDateTime(QDate(2024, 1, 5), QTime(12, 0)).toSecsSinceEpoch();
        QCOMPARE(Rules::abbreviatedDate(noon, QLocale(locale)), text);
    }
};

// The main function made here needs no display. As the Q_OBJECT class is declared in a .cpp file,
// its moc output has to be included after it.
QTEST_GUILESS_MAIN(ProjectRulesTest)
#include "tst_rules_projects.moc"
