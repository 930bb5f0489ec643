/*
 * Checks the user's TOML settings from text to effect: parsing and writing them back, the error
 * messages, where the file lies, how ignore patterns match, and which items the scan rules then
 * offer. The parsing tests work on strings, while the rule tests build real files in a temporary
 * home that init() resets before each test function and each data row. Those tests go through
 * withSettings(), which turns text into a scan context, and scanned(), which runs one scan unit
 * over that context and returns sorted paths. Ages are counted back from one fixed time, so the
 * results don't depend on the day the tests run.
 */
#include "core/cleanup_category.h"
#include "core/user_exclusions.h"
#include "core/user_settings.h"
#include "rules/project_survey.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QTest>

#include <sys/stat.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// A fixed clock in seconds. Projects are dated as now minus some days and the survey is given the
// same value, so an age of 200 days is exactly 200 days in any run.
constexpr Timestamp now = 1'750'000'000;
constexpr qint64 day = 86'400;

// Only a label here: the parser gets it beside the text and puts it at the start of its messages.
// The tests that use it read nothing from this path.
const FilePath file = "/home/u/.config/halcyra/config.toml";

// The reason a read failed; empty when it gave settings.
QString errorOf(const std::variant<Core::UserSettings, QString>& read) {
    // get_if gives null when the variant holds settings, so a good read yields an empty string
    // instead of throwing as std::get would.
    const QString* error = std::get_if<QString>(&read);
    return error ? *error : QString();
}

// Sorting makes the comparison independent of the order in which the rules find things. Expected
// lists must therefore be written in byte order, where capitals come before small letters:
// "Projects/b400", then "elsewhere/deep/e400", then "lab/d400".
QList<QByteArray> offered(const QList<ScanItem>& items) {
    QList<QByteArray> urls;
    for (const ScanItem& item : items)
        urls.append(item.url);
    std::sort(urls.begin(), urls.end());
    return urls;
}

} // namespace

// Lets QTest carry the settings as a data column. It must stand outside any namespace and before
// the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(Core::UserSettings)

// The user's configuration file, what it excludes, and its thresholds reaching the rules.
class UserSettingsTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    Core::ScanContext withSettings(const QByteArray& text) {
        // Text that doesn't parse makes std::get throw below, so the reason is printed first;
        // otherwise the test would end with a bare variant exception.
        const auto read = Core::parseUserSettings(text, file);
        if (const QString* error = std::get_if<QString>(&read))
            qWarning("%s", qPrintable(*error));
        return context().withSettings(std::get<Core::UserSettings>(read));
    }

    // A new survey is built for each call, so a test can change files between two calls and see
    // the difference in the second.
    QList<QByteArray> scanned(const Core::ScanContext& context, ScanUnit unit) {
        return offered(Rules::items(unit, Rules::ProjectSurvey(context, now)));
    }

    // Builds a small project with a manifest, 6 MiB of its own data and 2 MiB of dependencies.
    // Dating comes last because creating a file also updates the time of the folder it is put in.
    // The && chain stops at the first step that fails, and callers check the result with QVERIFY.
    bool makeProject(const QByteArray& relative, Timestamp lastActivity) {
        return Fixture::makeFile(at(relative + "/package.json"), 10) &&
               Fixture::makeFile(at(relative + "/src/data.bin"), 6 * MiB) &&
               Fixture::makeFile(at(relative + "/node_modules/dep/index.js"), 2 * MiB) &&
               Fixture::setModifiedTree(at(relative), lastActivity);
    }

private slots:
    void initTestCase() { QVERIFY(isValid()); }
    // QTest calls this before each test function and again before each data row, so files made for
    // one row are gone in the next.
    void init() { QVERIFY(reset()); }

    void eachKeyIsRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Core::UserSettings>("expected");
        const Core::UserSettings defaults;
        // A file with nothing but a comment is valid and leaves all settings at their defaults.
        QTest::newRow("empty") << QByteArray("# nothing said\n") << defaults;
        Core::UserSettings ignore;
        ignore.ignore = {"~/work/keep", "**/*.iso"};
        // One entry is in single quotes and one in double quotes, since TOML allows both kinds of
        // string in one list.
        QTest::newRow("ignore") << QByteArray("ignore = ['~/work/keep', \"**/*.iso\"]") << ignore;
        Core::UserSettings roots;
        roots.projectRoots = {"~/lab", "/srv/code"};
        QTest::newRow("project_roots")
            << QByteArray("project_roots = [\"~/lab\", \"/srv/code\"]") << roots;
        Core::UserSettings thresholds;
        // Equal values are allowed: a project may become idle and dormant at the same moment. Only
        // a dormant value below the idle one is refused, as with 8 and 7 in the invalid rows.
        thresholds.idleMonths = 3;
        thresholds.dormantMonths = 3;
        thresholds.largeLogMiB = 1024;
        QTest::newRow("thresholds")
            << QByteArray("idle_months = 3\ndormant_months = 3\nlarge_log_mib = 1024\n")
            << thresholds;
    }
    void eachKeyIsRead() {
        QFETCH(QByteArray, text);
        QFETCH(Core::UserSettings, expected);
        const auto read = Core::parseUserSettings(text, file);
        // Checked before std::get so that a failed read reports the parser's own message.
        QVERIFY2(std::holds_alternative<Core::UserSettings>(read),
                 qPrintable(errorOf(read)));
        QCOMPARE(std::get<Core::UserSettings>(read), expected);
        // The panel's writer gives back what it was given.
        const auto again = Core::parseUserSettings(Core::userSettingsText(expected), file);
        // Writing and parsing again must give equal settings for each row, including the one that
        // holds nothing but defaults.
        QCOMPARE(std::get<Core::UserSettings>(again), expected);
    }

    // Pins the defaults as plain numbers, so a change in how months become seconds shows up here:
    // 182 × 86,400 is 15,724,800 and 365 × 86,400 is 31,536,000. The log limit is 50 × 1,048,576
    // bytes.
    void defaultThresholdsAreTheFixedOnes() {
        const Core::UserSettings defaults;
        QCOMPARE(defaults.idleSeconds(), qint64(15'724'800));    // 182 days
        QCOMPARE(defaults.dormantSeconds(), qint64(31'536'000)); // 365 days
        QCOMPARE(defaults.largeLogBytes(), 50 * MiB);
    }

    void writtenTextKeepsAnyName() {
        Core::UserSettings settings;
        // A quote or a backslash has a meaning of its own inside a TOML string and has to be
        // escaped by the writer. The tab and the non-ASCII letters must come back unchanged too.
        settings.ignore = {"~/a \"quoted\" \\ name", "~/tab\there", "~/naïve/日本"};
        const auto read = Core::parseUserSettings(Core::userSettingsText(settings), file);
        QVERIFY2(std::holds_alternative<Core::UserSettings>(read),
                 qPrintable(errorOf(read)));
        QCOMPARE(std::get<Core::UserSettings>(read).ignore, settings.ignore);
    }

    // A typo must never quietly drop an ignored folder: each fault stops with the file and line.
    void invalidFileNamesFileAndLine_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no TOML") << QByteArray("ignore = [\"~/a\"]\nignore = [\n") << 2 << "";
        // A misspelt key is an error and is not skipped, even though the line before it is fine.
        QTest::newRow("unknown key")
            << QByteArray("idle_months = 6\nignroe = [\"~/keep\"]\n") << 2 << "unknown key ignroe";
        QTest::newRow("number as text")
            << QByteArray("\nidle_months = \"6\"\n") << 2 << "idle_months must be a whole number";
        QTest::newRow("fraction") << QByteArray("large_log_mib = 1.5") << 1
                                  << "large_log_mib must be a whole number";
        QTest::newRow("out of range")
            << QByteArray("idle_months = 0") << 1 << "idle_months must be from 1 to 120";
        QTest::newRow("ignore as text")
            << QByteArray("ignore = \"~/keep\"") << 1 << "ignore must be a list of strings";
        QTest::newRow("number in a list") << QByteArray("project_roots = [\n  \"~/lab\",\n  7,\n]")
                                          << 3 << "project_roots must be a list of strings";
        // An entry made of nothing but a space counts as empty.
        QTest::newRow("empty entry")
            << QByteArray("ignore = [\" \"]") << 1 << "ignore holds an empty entry";
        // Both numbers are within range on their own; the fault lies in the pair and is reported
        // at the dormant_months line.
        QTest::newRow("dormant before idle") << QByteArray("idle_months = 8\ndormant_months = 7\n")
                                             << 2 << "dormant_months must not be below idle_months";
    }
    void invalidFileNamesFileAndLine() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const auto read = Core::parseUserSettings(text, file);
        QVERIFY(std::holds_alternative<QString>(read));
        const QString message = std::get<QString>(read);
        // Messages have the form "file: line N: reason". Start and end are checked apart, so the
        // text between them may vary.
        QVERIFY2(
            message.startsWith(QString::fromUtf8(file) + QStringLiteral(": line %1: ").arg(line)),
            qPrintable(message));
        QVERIFY2(message.endsWith(reason), qPrintable(message));
        // A message has to fit on one line, even if the parser's own error text spans several.
        QVERIFY(!message.contains(QLatin1Char('\n')));
    }

    void fileOnDisk() {
        const FilePath path = at("cfg/config.toml");
        // Missing: the defaults, unless the user named the file.
        QVERIFY(std::holds_alternative<Core::UserSettings>(Core::readUserSettings(path)));
        // The second argument says that the user named this file, which turns a missing file from
        // "use the defaults" into an error.
        const auto named = Core::readUserSettings(path, true);
        QVERIFY(std::holds_alternative<QString>(named));
        QVERIFY(
            std::get<QString>(named).startsWith(QString::fromUtf8(path) + ": could not be read"));
        // A folder in the file's place exists but can't be read as a file. That is an error even
        // when the user didn't name the path, unlike a missing file.
        QVERIFY(Fixture::makeDir(path));
        QVERIFY(std::holds_alternative<QString>(Core::readUserSettings(path)));
        // The folder has to go before a file can be written at the same path.
        QVERIFY(Fixture::removeTree(path));
        QVERIFY(Fixture::writeFile(path, "idle_months = 9\n"));
        QCOMPARE(std::get<Core::UserSettings>(Core::readUserSettings(path)).idleMonths, 9);

        // The context says where the file lies.
        QCOMPARE(Core::userSettingsFile(context()), at(".config/halcyra/config.toml"));
        // An absolute XDG_CONFIG_HOME replaces ~/.config, while a relative one is ignored, as the
        // XDG base directory rules ask, and the default applies again.
        QCOMPARE(Core::userSettingsFile(context({{"XDG_CONFIG_HOME", at("conf")}})),
                 at("conf/halcyra/config.toml"));
        QCOMPARE(Core::userSettingsFile(context({{"XDG_CONFIG_HOME", "relative"}})),
                 at(".config/halcyra/config.toml"));
    }

    // An entry without wildcards covers its path, what lies inside it and the folders that hold
    // it. An entry with wildcards covers its matches and what lies inside them, but not the
    // folders above.
    void ignoreEntries_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("path"); // relative to the home unless absolute
        QTest::addColumn<bool>("excluded");
        QTest::newRow("the path") << "~/work/keep" << QByteArray("work/keep") << true;
        QTest::newRow("inside it") << "~/work/keep/" << QByteArray("work/keep/a/b") << true;
        // Removing "work" would take "work/keep" along, so the parent is excluded as well.
        QTest::newRow("holding it") << "~/work/keep" << QByteArray("work") << true;
        // Matching goes by whole path components: "keeper" merely begins with the same letters.
        QTest::newRow("a longer name") << "~/work/keep" << QByteArray("work/keeper") << false;
        QTest::newRow("a sibling") << "~/work/keep" << QByteArray("work/other") << false;
        QTest::newRow("relative to the home") << "work/keep" << QByteArray("work/keep/x") << true;
        QTest::newRow("any depth") << "**/*.iso" << QByteArray("Downloads/os/debian.iso") << true;
        QTest::newRow("at the top") << "**/*.iso" << QByteArray("debian.iso") << true;
        QTest::newRow("other extension") << "**/*.iso" << QByteArray("a/debian.img") << false;
        // A pattern without a slash is tried against the name at any depth. Here "c.iso" matches
        // as a folder, and so "inner" below it is excluded.
        QTest::newRow("name anywhere") << "*.iso" << QByteArray("a/b/c.iso/inner") << true;
        QTest::newRow("star within a name")
            << "~/Projects/*/target" << QByteArray("Projects/app/target") << true;
        // A single star covers one component: "app" fits it but "a/b" doesn't. The next row shows
        // "**" spanning both.
        QTest::newRow("star stops at a slash")
            << "~/Projects/*/target" << QByteArray("Projects/a/b/target") << false;
        QTest::newRow("double star between")
            << "~/Projects/**/target" << QByteArray("Projects/a/b/target") << true;
        QTest::newRow("question mark") << "~/v?" << QByteArray("v1") << true;
        QTest::newRow("set") << "~/cache-[ab]" << QByteArray("cache-b") << true;
        // The letter b is in the set and the "!" turns the set round, so this name isn't matched.
        QTest::newRow("negated set") << "~/cache-[!ab]" << QByteArray("cache-b") << false;
        QTest::newRow("a glob does not exclude what holds a match")
            << "**/*.iso" << QByteArray("Downloads") << false;
        QTest::newRow("absolute") << "/srv/data" << QByteArray("/srv/data/x") << true;
    }
    void ignoreEntries() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, path);
        QFETCH(bool, excluded);
        const Core::UserExclusions exclusions(home(), {pattern});
        // Paths with a leading slash are used as they are; the others are placed under the
        // temporary home.
        QCOMPARE(exclusions.excludes(path.startsWith('/') ? path : at(path)), excluded);
    }

    // Nothing in or below a folder holding the marker is offered; the rest of the scan is.
    void keepMarkerKeepsItsFolder() {
        QVERIFY(Fixture::makeFile(at(".cache/pip/http/blob"), 2 * MiB));
        QVERIFY(Fixture::makeFile(at(".cache/uv/blob"), 2 * MiB));
        // At 200 days a project is past the idle limit of 182 days but short of the dormant limit
        // of 365, so its node_modules is offered and not the whole project.
        QVERIFY(makeProject("Projects/kept", now - 200 * day));
        QVERIFY(makeProject("Projects/idle", now - 200 * day));
        const QList<QByteArray> caches{at(".cache/pip"), at(".cache/uv")};
        const QList<QByteArray> modules{at("Projects/idle/node_modules"),
                                        at("Projects/kept/node_modules")};
        // Without markers all four folders are offered, which shows that the later absences come
        // from the markers.
        QCOMPARE(scanned(context(), ScanUnit::devCaches), caches);
        QCOMPARE(scanned(context(), ScanUnit::projects), modules);

        QVERIFY(Fixture::writeFile(at(".cache/pip/.halcyra-keep"), {}));
        // Dated like the rest, so the project stays idle and only the marker keeps it.
        QVERIFY(Fixture::writeFile(at("Projects/kept/.halcyra-keep"), {}));
        QVERIFY(Fixture::setModifiedTree(at("Projects/kept"), now - 200 * day));
        QCOMPARE(scanned(context(), ScanUnit::devCaches), QList<QByteArray>{at(".cache/uv")});
        QCOMPARE(scanned(context(), ScanUnit::projects),
                 QList<QByteArray>{at("Projects/idle/node_modules")});
        // A marker in the home itself covers all that lies below it, so the remaining cache is no
        // longer offered either.
        QVERIFY(Fixture::writeFile(at(".halcyra-keep"), {}));
        QCOMPARE(scanned(context(), ScanUnit::devCaches), QList<QByteArray>{});
    }

    void ignoreReachesTheRules() {
        QVERIFY(Fixture::makeFile(at(".cache/pip/http/blob"), 2 * MiB));
        QVERIFY(Fixture::makeFile(at(".cache/uv/blob"), 2 * MiB));
        // At 400 days both projects are dormant, so each would be offered as a whole folder if
        // nothing were ignored.
        QVERIFY(makeProject("Projects/app", now - 400 * day));
        QVERIFY(makeProject("Projects/other", now - 400 * day));
        const Core::ScanContext ignoring =
            withSettings("ignore = [\"~/.cache/pip\", \"~/Projects/app/src\"]");
        QCOMPARE(scanned(ignoring, ScanUnit::devCaches), QList<QByteArray>{at(".cache/uv")});
        // The dormant project holds an ignored folder: offering it would take that along.
        QCOMPARE(scanned(ignoring, ScanUnit::projects), QList<QByteArray>{at("Projects/other")});
    }

    void thresholdsAndRootsReachTheRules_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("projects"); // relative to the home
        // The number in a project's name is its age in days. At the defaults a300 gives up its
        // node_modules, b400 is offered whole, and c100 is too recent.
        QTest::newRow("defaults") << QByteArray()
                                  << QList<QByteArray>{"Projects/a300/node_modules",
                                                       "Projects/b400"};
        QTest::newRow("idle after 3 months")
            << QByteArray("idle_months = 3")
            << QList<QByteArray>{"Projects/a300/node_modules", "Projects/b400",
                                 "Projects/c100/node_modules"};
        // 300 days is now past the dormant limit, so a300 moves from its node_modules to the whole
        // project.
        QTest::newRow("dormant after 9 months")
            << QByteArray("dormant_months = 9")
            << QList<QByteArray>{"Projects/a300", "Projects/b400"};
        // 400 days is short of 24 months, so b400 falls back to being merely idle.
        QTest::newRow("dormant after 24 months")
            << QByteArray("dormant_months = 24")
            << QList<QByteArray>{"Projects/a300/node_modules", "Projects/b400/node_modules"};
        // Extra roots add to ~/Projects and don't replace it. An entry without "~" or a leading
        // slash is taken from the home.
        QTest::newRow("another root")
            << QByteArray("project_roots = [\"~/lab\", \"elsewhere/deep\"]")
            << QList<QByteArray>{"Projects/a300/node_modules", "Projects/b400",
                                 "elsewhere/deep/e400", "lab/d400"};
        // Settings kept under git in a protected folder are no project to offer.
        QTest::newRow("a protected root")
            << QByteArray("project_roots = [\"~/.config\", \".local/share\", \"~/lab\"]")
            << QList<QByteArray>{"Projects/a300/node_modules", "Projects/b400", "lab/d400"};
    }
    void thresholdsAndRootsReachTheRules() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, projects);
        // The same seven projects exist in every row; only the settings differ, so the result
        // shows what the settings alone change.
        QVERIFY(makeProject("Projects/c100", now - 100 * day));
        QVERIFY(makeProject("Projects/a300", now - 300 * day));
        QVERIFY(makeProject("Projects/b400", now - 400 * day));
        QVERIFY(makeProject("lab/d400", now - 400 * day));
        QVERIFY(makeProject("elsewhere/deep/e400", now - 400 * day));
        QVERIFY(makeProject(".config/tool", now - 400 * day));
        QVERIFY(makeProject(".local/share/app", now - 400 * day));
        QList<QByteArray> expected;
        // Putting the same home before each entry leaves their byte order as it was, so the list
        // still matches the sorted result.
        for (const QByteArray& project : projects)
            expected.append(at(project));
        QCOMPARE(scanned(withSettings(text), ScanUnit::projects), expected);
    }

    void largeLogThreshold() {
        // 12 MiB lies between the two limits tried: below the default of 50, so nothing is
        // offered, and above the configured 10.
        QVERIFY(Fixture::makeFile(at(".npm/_logs/debug.log"), 12 * MiB));
        QCOMPARE(scanned(context(), ScanUnit::logs), QList<QByteArray>{});
        QCOMPARE(scanned(withSettings("large_log_mib = 10"), ScanUnit::logs),
                 QList<QByteArray>{at(".npm/_logs/debug.log")});
        QCOMPARE(blurb(CleanupCategory::logs, withSettings("large_log_mib = 10")),
                 QStringLiteral("Log files over 10 MB"));
    }
};

// Runs without a GUI application, so no display is needed. The class has Q_OBJECT in a .cpp file,
// which is why its moc output is included at the end.
QTEST_GUILESS_MAIN(UserSettingsTest)
#include "tst_user_settings.moc"
