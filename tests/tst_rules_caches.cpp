/*
 * Builds fake cache folders under a temporary home and checks what the cleanup rules offer for
 * them. Each test lays out files and links through the fixture, runs a rule on a context for that
 * home, then compares names, risks, notes, sizes or dates. The list comparisons are ordered, so
 * they pin the order of the results too. The home is reset before each test, so no test sees
 * another's files.
 */
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QTest>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;

} // namespace

class CacheRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        // The rules must look at the temporary home; if this fails, Qt Test runs none of the tests
        // below.
        QCOMPARE(context().home(), home());
    }

    void init() { QVERIFY(reset()); }

    void devCachesAreTheTwelveFixedFolders() {
        const QList<QByteArray> folders{".npm/_cacache",
                                        "Library/Caches/Homebrew",
                                        ".nuget/packages",
                                        "Library/Caches/Yarn",
                                        "Library/pnpm/store",
                                        "Library/Caches/pip",
                                        "Library/Caches/CocoaPods",
                                        ".gradle/caches",
                                        ".cargo/registry/cache",
                                        ".bun/install/cache",
                                        "Library/Caches/ms-playwright",
                                        "Library/Caches/com.openai.codex"};
        for (const QByteArray& folder : folders)
            QVERIFY(Fixture::makeFile(at(folder + "/blob"), 2 * MiB));
        // Dated last, because creating files would change the folder times again. Only the npm
        // tree gets a fixed date, and only its item is checked for one.
        QVERIFY(Fixture::setModifiedTree(at(".npm"), 1'650'000'000));

        const QList<ScanItem> items = Rules::devCacheItems(context());
        // All folders hold 2 MiB, and the expected order differs from the creation order above.
        QCOMPARE(Fixture::displayNames(items),
                 (QList<QByteArray>{"npm cache", "NuGet packages", "Homebrew downloads",
                                    "Yarn cache", "pnpm store", "pip cache", "CocoaPods cache",
                                    "Gradle caches", "Cargo registry cache", "Bun cache",
                                    "Playwright browsers", "Codex cache"}));
        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::devCaches);
            QCOMPARE(item.note, QStringLiteral("Downloaded again on demand"));
            QCOMPARE(item.risk, item.displayName == QStringLiteral("Playwright browsers")
                                    ? Risk::review
                                    : Risk::safe);
            // Compared with the fixture's own measurement instead of 2 MiB, as folders and block
            // rounding can add to the written size.
            QCOMPARE(item.size, Fixture::duBytes(item.url));
        }
        // A failed name comparison above has already left the test, so the list has a first item
        // here.
        QCOMPARE(items.first().url, at(".npm/_cacache"));
        QCOMPARE(items.first().modified, std::optional<Timestamp>(1'650'000'000));
    }

    void devCachesSkipSmallFoldersAndLinks() {
        QVERIFY(Fixture::makeFile(at(".npm/_cacache/blob"), 900 * KiB));
        QVERIFY(Fixture::makeFile(root() + "/otherdisk/gradle/blob", 20 * MiB));
        QVERIFY(Fixture::makeDir(at(".gradle")));
        // The link leads to 20 MiB outside the home, so size alone would not keep it out.
        QVERIFY(Fixture::makeSymlink(root() + "/otherdisk/gradle", at(".gradle/caches")));
        QVERIFY(Fixture::makeFile(at(".cargo/registry/cache"), 5 * MiB)); // a file, not a folder
        QVERIFY(Rules::devCacheItems(context()).isEmpty());
    }

    // Sizes differ where order matters: the result runs from 14 MiB down to 10 MiB. Exactly 10 MiB
    // is still offered, 9 MiB is not.
    void appCachesOfferLargeEntriesOfTheCachesFolder() {
        const FilePath caches = at("Library/Caches");
        QVERIFY(Fixture::makeFile(caches + "/Homebrew/downloads/a", 12 * MiB));
        QVERIFY(Fixture::makeFile(caches + "/homebrew/a", 12 * MiB)); // other letter case
        QVERIFY(Fixture::makeFile(caches + "/com.apple.Safari/a", 13 * MiB));
        // Shares the letters "com.apple" but not the dot after them, so it counts as an ordinary
        // app and gets the safe risk.
        QVERIFY(Fixture::makeFile(caches + "/com.appleish/a", 14 * MiB));
        QVERIFY(Fixture::makeFile(caches + "/com.example.small/a", 9 * MiB));
        QVERIFY(Fixture::makeFile(caches + "/exactly-ten.bin", 10 * MiB));
        // Larger than any other entry here, yet left out because of its name.
        QVERIFY(Fixture::makeFile(caches + "/.DS_Store", 20 * MiB));
        QVERIFY(Fixture::makeFile(caches + "/go-build/00/a", 12 * MiB));
        QVERIFY(Fixture::makeFile(caches + "/Mozilla.sccache/a", 12 * MiB));

        const QList<ScanItem> items = Rules::items(ScanUnit::appCaches, context());
        QCOMPARE(
            Fixture::displayNames(items),
            (QList<QByteArray>{"com.appleish", "com.apple.Safari", "homebrew", "exactly-ten.bin"}));
        QCOMPARE(items.at(0).risk, Risk::safe);
        QCOMPARE(items.at(0).note,
                 QStringLiteral("Rebuilt by the app — quit it first for best results"));
        QCOMPARE(items.at(1).risk, Risk::review);
        QCOMPARE(items.at(1).note, QStringLiteral("System app cache — quit the app first"));
        for (const ScanItem& item : items)
            QCOMPARE(item.category, CleanupCategory::appCaches);

        // Homebrew's downloads are offered once, by the package-manager rule.
        const QList<ScanItem> dev = Rules::items(ScanUnit::devCaches, context());
        QCOMPARE(Fixture::displayNames(dev), (QList<QByteArray>{"Homebrew downloads"}));
        // ...and the compiler caches by the build-cache rule.
        const QList<ScanItem> build = Rules::items(ScanUnit::buildCaches, context());
        QCOMPARE(Fixture::displayNames(build), (QList<QByteArray>{"Go build cache", "sccache"}));
    }

    // Relies on the reset in init(), since the test before this one fills Library/Caches.
    void appCachesOfAMissingFolderAreNone() { QVERIFY(Rules::appCacheItems(context()).isEmpty()); }
};

QTEST_GUILESS_MAIN(CacheRulesTest)
#include "tst_rules_caches.moc"
