/*
 * Checks the shared words and values of the program: categories and their texts, scan units, item
 * identity, path trimming and the wording of sizes and counts. Most checks call a function
 * directly and compare exact text, with data tables for the boundary values. Only the blurbs need
 * a scan context, which is built over a temporary home.
 */
#include "core/byte_text.h"
#include "core/category_record.h"
#include "core/cleanup_category.h"
#include "core/scan_context.h"
#include "core/scan_item.h"
#include "core/scan_unit.h"
#include "words/report_text.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class VocabularyTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

    // A home whose cache folder was moved.
    Core::ScanContext context() const {
        // Encoded to bytes because paths are handled as bytes here. The variable is passed in as
        // part of the context, so the environment of the test process stays untouched.
        const FilePath home = QFile::encodeName(home_.path());
        return Core::ScanContext(home, {{"XDG_CACHE_HOME", home + "/var/cache"}});
    }

private slots:
    void initTestCase() { QVERIFY(home_.isValid()); }

    void categoriesKeepTheirOrder() {
        const auto& all = allCategories();
        QCOMPARE(int(all.size()), int(categoryRecords().size()));
        QCOMPARE(all.front(), CleanupCategory::derivedData);
        // The first, twelfth and last places are checked, so a category inserted between them or
        // moved across them is noticed.
        QCOMPARE(all[11], CleanupCategory::backups);
        QCOMPARE(all.back(), CleanupCategory::containers);
        QSet<QString> titles;
        for (CleanupCategory c : all) {
            // Raw value and category must convert both ways, or a stored name would come back as
            // another category or none.
            QCOMPARE(categoryFromRawValue(rawValue(c)), std::optional(c));
            titles.insert(title(c));
            QVERIFY(!blurb(c, context()).isEmpty());
            QVERIFY(!symbolName(c).isEmpty());
        }
        // A set drops duplicates, so equal sizes mean that no two categories share a title.
        QCOMPARE(titles.size(), int(all.size()));
        QCOMPARE(blurb(CleanupCategory::devCaches, context()),
                 QString::fromUtf8("npm, NuGet, Homebrew, Yarn, pnpm, pip, Gradle\u2026"));
        QCOMPARE(title(CleanupCategory::backups), QStringLiteral("iPhone & iPad Backups"));
    }

    void blurbsNameThisSystemsThings() {
#ifdef Q_OS_MACOS
        // XDG_CACHE_HOME is set in this context too, but on macOS the text keeps naming
        // ~/Library/Caches.
        QCOMPARE(blurb(CleanupCategory::appCaches, context()),
                 QString::fromUtf8("~/Library/Caches \u2014 apps rebuild these"));
        QCOMPARE(thisComputer(), QStringLiteral("this Mac"));
#else
        // The cache folder actually searched, shortened with "~".
        QCOMPARE(blurb(CleanupCategory::appCaches, context()),
                 QString::fromUtf8("~/var/cache \u2014 apps rebuild these"));
        QCOMPARE(blurb(CleanupCategory::installers, context()),
                 QStringLiteral(".deb, .rpm, AppImages and disk images"));
        QCOMPARE(thisComputer(), QStringLiteral("this computer"));
#endif
    }

    void rawValueLookupIsExact_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << "nodeModules" << true;
        // Lookup neither folds case nor accepts the folder's name in place of the raw value.
        QTest::newRow("other case") << "NodeModules" << false;
        QTest::newRow("folder name") << "node_modules" << false;
        QTest::newRow("empty") << "" << false;
    }
    void rawValueLookupIsExact() {
        QFETCH(QString, raw);
        QFETCH(bool, found);
        QCOMPARE(categoryFromRawValue(raw).has_value(), found);
    }

    void everyCategoryBelongsToExactlyOneUnit() {
        QList<CleanupCategory> seen;
        for (ScanUnit unit : allScanUnits())
            seen += categories(unit);
        // The two counts together prove the split: the list has as many entries as there are
        // categories, and the set shows that none of them is a repeat, so none is missing either.
        QCOMPARE(seen.size(), cleanupCategoryCount);
        QCOMPARE(QSet<CleanupCategory>(seen.begin(), seen.end()).size(), cleanupCategoryCount);
        QCOMPARE(categories(ScanUnit::projects),
                 (QList{CleanupCategory::nodeModules, CleanupCategory::oldProjects}));
    }

    void identityKeepsPathBytesAndIgnoresSize() {
        // The last path byte, 0xff, is not valid UTF-8. A detour through QString would replace it,
        // and the id would no longer match the file.
        ScanItem a{"/h/My Stuff/caf\xc3\xa9/\xff", "x", 10, {}, CleanupCategory::logs, Risk::safe};
        ScanItem b = a;
        b.size = 20;
        QCOMPARE(a.id(), QByteArray("/h/My Stuff/caf\xc3\xa9/\xff#logs"));
        QCOMPARE(a.id(), b.id());
        // Equality includes the size although the id does not, so a remeasured item keeps its
        // identity but compares as changed.
        QVERIFY(!(a == b));
        b.category = CleanupCategory::installers;
        QVERIFY(a.id() != b.id());
        QCOMPARE(a.kind, ScanItem::Kind::path);
        QVERIFY(!a.note.has_value());
    }

    void trimmedPath_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("slash") << QByteArray("/u/p/") << QByteArray("/u/p");
        QTest::newRow("plain") << QByteArray("/u/p") << QByteArray("/u/p");
        QTest::newRow("only one slash") << QByteArray("/u/p//") << QByteArray("/u/p/");
    }
    void trimmedPath() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, trimmed);
        // The leading colons reach the free function; inside the class the plain name means this
        // test slot. The same holds for byteText and countedNoun below.
        QCOMPARE(::trimmedPath(path), trimmed);
    }

    void byteText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 bytes";
        QTest::newRow("one") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("kb") << qint64(1000) << "1 KB";
        // Units are decimal and KB has no decimals, so 1.5 becomes 2. MB shows up to one decimal
        // and GB up to two, with trailing zeros dropped.
        QTest::newRow("kb rounds") << qint64(1500) << "2 KB";
        // Rounded in KB this would read 1000 KB, so the text moves up to the next unit.
        QTest::newRow("up a unit") << qint64(999'999) << "1 MB";
        QTest::newRow("mb") << qint64(1'234'567) << "1.2 MB";
        QTest::newRow("mb whole") << qint64(5'000'000) << "5 MB";
        QTest::newRow("gb") << qint64(1'234'567'890) << "1.23 GB";
        QTest::newRow("gb trailing zero") << qint64(1'500'000'000) << "1.5 GB";
        QTest::newRow("tb") << qint64(2'000'000'000'000) << "2 TB";
        QTest::newRow("negative") << qint64(-1'500'000) << "-1.5 MB";
    }
    void byteText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::byteText(bytes), text);
    }

    void countedNoun() {
        QCOMPARE(::countedNoun(1, QStringLiteral("item")), QStringLiteral("1 item"));
        // Zero takes the plural, and 1200 below is written without a thousands separator.
        QCOMPARE(::countedNoun(0, QStringLiteral("project")), QStringLiteral("0 projects"));
        QCOMPARE(::countedNoun(1200, QStringLiteral("item")), QStringLiteral("1200 items"));
    }
};

QTEST_GUILESS_MAIN(VocabularyTest)
#include "tst_vocabulary.moc"
