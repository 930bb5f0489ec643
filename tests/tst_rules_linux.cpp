/*
 * Plants files in a temporary home folder, runs the cleanup rules over it and compares what they
 * offer with rows of expected names, risks, notes and sizes. The location of the cache folder is
 * settled once in initTestCase() and then shared by the test functions, while init() clears
 * planted folders before each row so that a row can demand exactly one item. One test starts this
 * same program again with the cache folder moved, so two of the functions run under both layouts.
 * Folder lookup and package checks are tested with made-up variables and small shell scripts in
 * place of the system's own.
 */
#include "core/platform_folders.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;
// A fixed clock for the project test, which sets its files' times relative to it. The installer
// test uses the real clock instead, because its files are written during the run.
constexpr Timestamp now = 1'750'000'000;
constexpr qint64 day = 86'400;

// Set in the copy of this test that runs with the cache folder moved inside the home.
constexpr char movedCacheVariable[] = "HALCYRA_TEST_CACHE_AT";
// The space and the second level are part of the test. Its top folder "var" is in the list in
// init(); a value under another top folder needs an entry there too, or files from one row would
// still be found in the next.
constexpr char movedCache[] = "var/cache dir";

// These texts are compared whole with the notes the rules return, so a changed word or dash in a
// rule has to be changed here as well.
const QString appNote = QStringLiteral("Rebuilt by the app — quit it first for best results");
const QString slowNote = QStringLiteral("Rebuilt by the app — slow to rebuild");
const QString downloadNote = QStringLiteral("Downloaded again on demand");
const QString logNote =
    QStringLiteral("Quit or restart the program that writes it so the space is released");
const QString notInstalled = QStringLiteral("Not installed — keep it if you still need it");
const QString installed = QStringLiteral("Installed package — download again if you ever need it");
const QString program = QStringLiteral("May be the application itself");

// The result points into the list passed in, so that list must outlive it and stay unchanged. Null
// means that no item has this path.
const ScanItem* withUrl(const QList<ScanItem>& items, const FilePath& url) {
    for (const ScanItem& item : items) {
        if (item.url == url)
            return &item;
    }
    return nullptr;
}

// Walks the units by number, which relies on ScanUnit counting up from 0 without gaps to
// scanUnitCount. The simulators unit is left out, so nothing here checks it.
QList<ScanItem> everything(const Core::ScanContext& context) {
    QList<ScanItem> all;
    for (int unit = 0; unit < scanUnitCount; ++unit) {
        if (ScanUnit(unit) != ScanUnit::simulators)
            all += Rules::items(ScanUnit(unit), context);
    }
    return all;
}

} // namespace

// QObject has to be the first base class for moc. The private base supplies home(), root(), at()
// and isValid(), and one such home serves the whole run, which is why init() has to clean up
// between rows.
class LinuxRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    QByteArray cache_; // relative to the home folder
    // Empty in an ordinary run; holds XDG_CACHE_HOME alone when the cache folder has been moved.
    Core::Variables environment_;

    // The base class must be named here, since this function hides the one it calls. environment_
    // has to be filled before the first call, or the moved cache folder would go unnoticed.
    Core::ScanContext context() const { return TempHome::context(environment_); }

    // "CACHE/", "DATA/" and "STATE/" stand for the platform's folders.
    FilePath place(QByteArray relative) const {
        // The number passed to mid() is one less than the length of the prefix, so the slash
        // survives: "CACHE/pip" becomes ".cache" + "/pip". Other paths pass through unchanged and
        // are taken relative to the home folder.
        if (relative.startsWith("CACHE/"))
            relative = cache_ + relative.mid(5);
        else if (relative.startsWith("DATA/"))
            relative = ".local/share" + relative.mid(4);
        else if (relative.startsWith("STATE/"))
            relative = ".local/state" + relative.mid(5);
        return at(relative);
    }

    // Kept out of the private slots so that Qt Test does not run it as a test. Rows must stream
    // their values in this column order and with exactly these types; platformFolders() then reads
    // "expected" by position, 0 to 4.
    static void rowsOfPlatformFolders() {
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QByteArray>("userDirs");
        // Relative to the home folder unless absolute.
        QTest::addColumn<QByteArrayList>("expected"); // cache, data, state, Downloads, Documents
    }

private slots:
    // Qt Test runs this once before the other functions. The user-dirs.dirs file written here
    // stays for the whole run, and later tests depend on its French downloads folder and its
    // "Dokumente".
    void initTestCase() {
        QVERIFY(isValid());
        const QByteArray moved = qgetenv(movedCacheVariable);
        cache_ = moved.isEmpty() ? QByteArray(".cache") : moved;
        if (!moved.isEmpty())
            environment_.insert("XDG_CACHE_HOME", at(moved));
        // Read with the home folder when a context is made: written before any rule asks.
        QVERIFY(Fixture::writeFile(at(".config/user-dirs.dirs"),
                                   "# written by xdg-user-dirs-update\n"
                                   "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9"
                                   "chargements\"\n"
                                   "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                   "XDG_MUSIC_DIR=\"$HOME/Media/Music\"\n"
                                   "XDG_DESKTOP_DIR=\"$HOME/\"\n"));
        // Confirms that the rules look where the tests plant. If these differed, a test that
        // expects nothing to be found could pass without having scanned the planted files.
        QCOMPARE(context().home(), home());
        QCOMPARE(context().folders().cache, at(cache_));
    }

    // Qt Test calls this before each data row as well as before each plain function. Without it
    // the blob of an earlier row would still be offered and the check for exactly one item would
    // fail.
    void init() {
        // A new row under another top folder needs that folder in one of the two lists. Only Code
        // is removed from .config, because user-dirs.dirs beside it must survive. The French name
        // is split in two literals since a "c" directly after \xa9 would be read as another hex
        // digit.
        for (const QByteArray entry : {"Library",
                                       ".cache",
                                       ".local",
                                       ".var",
                                       "var",
                                       ".npm",
                                       ".m2",
                                       ".gradle",
                                       ".cargo",
                                       ".config/Code",
                                       ".ssh",
                                       "Downloads",
                                       "T\xc3\xa9l\xc3\xa9"
                                       "chargements",
                                       "Documents",
                                       "Dokumente",
                                       "code",
                                       "Code",
                                       "PROJECTS",
                                       "work",
                                       "git",
                                       "go",
                                       "elsewhere"})
            QVERIFY(Fixture::removeTree(at(entry)));
        for (const QByteArray entry :
             {".yarn", ".conda", "miniconda3", "anaconda3", ".ivy2", ".sbt", ".terraform.d",
              ".xsession-errors", "Media", "Desktop"})
            QVERIFY(Fixture::removeTree(at(entry)));
    }

    void platformFolders_data() {
        rowsOfPlatformFolders();
        const QByteArrayList defaults{".cache", ".local/share", ".local/state", "Downloads",
                                      "Documents"};
        QTest::newRow("defaults") << QByteArrayList{} << QByteArray() << defaults;
        // Absolute values are accepted but tidied: the trailing slash, the doubled slash and the
        // "." step all disappear from the result.
        QTest::newRow("absolute variables")
            << QByteArrayList{"XDG_CACHE_HOME=/var/tmp/c/", "XDG_DATA_HOME=/d//x",
                              "XDG_STATE_HOME=/s/./y"}
            << QByteArray()
            << QByteArrayList{"/var/tmp/c", "/d/x", "/s/y", "Downloads", "Documents"};
        // "/a/../b" is not resolved to "/b"; a value with a step back is dropped like an empty or
        // relative one, and the default is used.
        QTest::newRow("empty, relative or stepping back: ignored")
            << QByteArrayList{"XDG_CACHE_HOME=", "XDG_DATA_HOME=data", "XDG_STATE_HOME=/a/../b"}
            << QByteArray() << defaults;
        // Shows what the parser tolerates: spaces inside a name, blanks around the key, the equals
        // sign and the line, and a trailing slash. A folder outside the home is accepted when its
        // path is absolute.
        QTest::newRow("user folders") << QByteArrayList{}
                                      << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Net/Down loads/\"\n"
                                                    "  XDG_DOCUMENTS_DIR = \"/srv/docs\"  \n")
                                      << QByteArrayList{".cache", ".local/share", ".local/state",
                                                        "Net/Down loads", "/srv/docs"};
        // Turned down in order: a commented line, a relative path without and with quotes, a
        // variable that merely starts with $HOME, the home folder itself, a step out of the home,
        // and a value whose closing quote is missing. Accepting the home itself would make
        // everything in it count as documents.
        QTest::newRow("values that are not folders fall back to the English names")
            << QByteArrayList{}
            << QByteArray("#XDG_DOWNLOAD_DIR=\"$HOME/commented\"\n"
                          "XDG_DOWNLOAD_DIR=relative\n"
                          "XDG_DOWNLOAD_DIR=\"relative\"\n"
                          "XDG_DOWNLOAD_DIR=\"$HOMEWARD/x\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/../other\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/a\n")
            << defaults;
        // The file holds "$HOME/say \"hi\"" with backslashes; the folder name keeps the quotes and
        // loses the backslashes.
        QTest::newRow("escaped quote")
            << QByteArrayList{} << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/say \\\"hi\\\"\"\n")
            << QByteArrayList{".cache", ".local/share", ".local/state", "say \"hi\"", "Documents"};
        // CONFIG is a placeholder that platformFolders() replaces with a path in the temporary
        // folder, which is not known when the rows are built.
        QTest::newRow("configuration folder moved")
            << QByteArrayList{"XDG_CONFIG_HOME=CONFIG"}
            << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/moved\"\n")
            << QByteArrayList{".cache", ".local/share", ".local/state", "moved", "Documents"};
    }

    // Asks the lookup function directly, with its own home and a lambda for the variables, so
    // neither the real environment nor the home shared by the other tests affects the outcome.
    void platformFolders() {
        QFETCH(QByteArrayList, environment);
        QFETCH(QByteArray, userDirs);
        QFETCH(QByteArrayList, expected);
        const FilePath home = root() + "/pure-home";
        const FilePath config = root() + "/pure-config";
        QMap<QByteArray, QByteArray> variables;
        // Splits at the first equals sign. "XDG_CACHE_HOME=" therefore gives a variable that is
        // present with an empty value, which is the case one of the rows is about.
        for (const QByteArray& pair : environment) {
            const qsizetype equals = pair.indexOf('=');
            variables.insert(pair.left(equals),
                             QByteArray(pair.mid(equals + 1)).replace("CONFIG", config));
        }
        const bool movedConfig = variables.contains("XDG_CONFIG_HOME");
        // init() does not list these two folders, so each row has to clear what the previous one
        // wrote.
        QVERIFY(Fixture::removeTree(home));
        QVERIFY(Fixture::removeTree(config));
        QVERIFY(Fixture::writeFile((movedConfig ? config : home + "/.config") + "/user-dirs.dirs",
                                   userDirs));
        if (movedConfig) // the usual place no longer counts
            QVERIFY(Fixture::writeFile(home + "/.config/user-dirs.dirs",
                                       "XDG_DOWNLOAD_DIR=\"$HOME/unused\"\n"));

        // A name that is not in the map yields an empty array, so to the function under test an
        // unset variable has no content, just like an empty one.
        const Core::PlatformFolders folders = Core::platformFoldersFor(
            home, [&variables](const char* name) { return variables.value(name); });
        const auto full = [&home](const QByteArray& path) {
            return path.startsWith('/') ? path : home + '/' + path;
        };
        QCOMPARE(folders.cache, full(expected.at(0)));
        QCOMPARE(folders.data, full(expected.at(1)));
        QCOMPARE(folders.state, full(expected.at(2)));
        QCOMPARE(folders.user[int(Core::UserFolder::downloads)], full(expected.at(3)));
        QCOMPARE(folders.user[int(Core::UserFolder::documents)], full(expected.at(4)));
        // No row sets the public folder, so this checks that a key absent from the file falls back
        // to its English name.
        QCOMPARE(folders.user[int(Core::UserFolder::publicShare)], home + "/Public");
    }

    void linuxRowsAreOffered_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<ScanUnit>("unit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Risk>("risk");
        QTest::addColumn<QString>("note");

        struct Cache {
            const char* path;
            const char* name;
            Risk risk;
        };
        // Paths starting with CACHE/ follow the moved cache folder, the others stay in the home.
        // The three conda locations share one display name, so the path tells them apart. A review
        // risk does not change the note: all of these rows expect the same one.
        const Cache caches[] = {
            {"CACHE/pip", "pip cache", Risk::safe},
            {"CACHE/uv", "uv cache", Risk::safe},
            {"CACHE/pypoetry", "Poetry cache", Risk::safe},
            {"CACHE/yarn", "Yarn cache", Risk::safe},
            {".yarn/berry/cache", "Yarn Berry cache", Risk::safe},
            {"CACHE/node-gyp", "node-gyp headers", Risk::safe},
            {"CACHE/Homebrew", "Homebrew downloads", Risk::safe},
            {".npm/_npx", "npx packages", Risk::safe},
            {".m2/repository", "Maven repository", Risk::safe},
            {".gradle/wrapper/dists", "Gradle distributions", Risk::safe},
            {".cargo/registry/src", "Cargo registry sources", Risk::safe},
            {".cargo/git/checkouts", "Cargo git checkouts", Risk::safe},
            {"go/pkg/mod", "Go module cache", Risk::safe},
            {".conda/pkgs", "conda packages", Risk::safe},
            {"miniconda3/pkgs", "conda packages", Risk::safe},
            {"anaconda3/pkgs", "conda packages", Risk::safe},
            {".ivy2/cache", "Ivy cache", Risk::safe},
            {".sbt/boot", "sbt launchers", Risk::safe},
            {"CACHE/coursier", "Coursier cache", Risk::safe},
            {".terraform.d/plugin-cache", "Terraform plugins", Risk::safe},
            {"CACHE/pre-commit", "pre-commit environments", Risk::safe},
            {"CACHE/deno", "Deno cache", Risk::safe},
            {"CACHE/ms-playwright", "Playwright browsers", Risk::review},
            {"CACHE/puppeteer", "Puppeteer browsers", Risk::review},
            {"CACHE/Cypress", "Cypress binaries", Risk::review},
            {"CACHE/electron", "Electron downloads", Risk::safe},
            {"CACHE/huggingface", "Hugging Face models", Risk::review},
            {"CACHE/torch", "PyTorch models", Risk::review},
        };
        for (const Cache& row : caches)
            QTest::newRow(row.path) << QByteArray(row.path) << MiB << ScanUnit::devCaches
                                    << QString::fromUtf8(row.name) << row.risk << downloadNote;
        // Kept out of the table because its note differs: deleting the store frees less than the
        // size shown.
        QTest::newRow("pnpm store")
            << QByteArray("DATA/pnpm/store") << MiB << ScanUnit::devCaches
            << QStringLiteral("pnpm store") << Risk::safe
            << QStringLiteral("Shared with installed projects — frees less than its size");

        QTest::newRow("app cache")
            << QByteArray("CACHE/thumbnails") << 10 * MiB << ScanUnit::appCaches
            << QStringLiteral("thumbnails") << Risk::safe << appNote;
        QTest::newRow("app cache of a browser")
            << QByteArray("CACHE/mozilla") << 10 * MiB << ScanUnit::appCaches
            << QStringLiteral("mozilla") << Risk::safe << appNote;
        QTest::newRow("JetBrains")
            << QByteArray("CACHE/JetBrains") << 10 * MiB << ScanUnit::appCaches
            << QStringLiteral("JetBrains") << Risk::review << slowNote;
        QTest::newRow("shader cache")
            << QByteArray("CACHE/mesa_shader_cache") << 10 * MiB << ScanUnit::appCaches
            << QStringLiteral("mesa_shader_cache") << Risk::review << slowNote;
        // Lives under .var/app and so does not move with the cache folder. The display name is
        // built from the application's folder, not from "cache", which would be the same for all
        // of them.
        QTest::newRow("Flatpak app")
            << QByteArray(".var/app/org.gimp.GIMP/cache") << 10 * MiB << ScanUnit::appCaches
            << QStringLiteral("org.gimp.GIMP cache") << Risk::safe << appNote;

        // Covers numbered and dated endings after ".log" as well as plain log files. The
        // renderer.txt row has no "log" in its name and is expected because of the folder it lies
        // in.
        const QList<QByteArray> logs{"STATE/wireplumber/wireplumber.log.1",
                                     "STATE/app/logs/app.log-20261201",
                                     "DATA/xorg/Xorg.0.log",
                                     ".gradle/daemon/8.5/daemon-4242.out.log",
                                     ".npm/_logs/2024-01-01T00_00_00_000Z-debug-0.log",
                                     ".config/Code/logs/20240101T000000/window1/renderer.txt",
                                     "CACHE/JetBrains/IdeaIC2024.1/log/idea.log"};
        for (const QByteArray& log : logs)
            QTest::newRow(log.constData())
                << log << 50 * MiB << ScanUnit::logs
                << QString::fromUtf8(log.mid(log.lastIndexOf('/') + 1)) << Risk::safe << logNote;
    }

    void linuxRowsAreOffered() {
        QFETCH(QByteArray, path);
        QFETCH(qint64, bytes);
        QFETCH(ScanUnit, unit);
        QFETCH(QString, name);
        QFETCH(Risk, risk);
        QFETCH(QString, note);
        // For logs the offered item is the file itself; for the other units it is the folder, so
        // the data goes into a blob inside it.
        const FilePath target = place(path);
        const bool isFile = unit == ScanUnit::logs;
        QVERIFY(Fixture::makeFile(isFile ? target : target + "/blob", bytes));

        const QList<ScanItem> items = Rules::items(unit, context());
        const ScanItem* item = withUrl(items, target);
        // Looking the item up first makes a failure print the names that were found. The count
        // after it then proves that the same folder is not offered twice or under a second rule of
        // this unit.
        QVERIFY2(item, Fixture::displayNames(items).join(", ").constData());
        QCOMPARE(items.size(), 1);
        QCOMPARE(item->category, unit == ScanUnit::devCaches   ? CleanupCategory::devCaches
                                 : unit == ScanUnit::appCaches ? CleanupCategory::appCaches
                                                               : CleanupCategory::logs);
        QCOMPARE(item->displayName, name);
        QCOMPARE(item->risk, risk);
        QCOMPARE(item->note, note);
        // Compared with the fixture's own measurement of the target, not with the bytes column,
        // which only says how much was written.
        QCOMPARE(item->size, Fixture::duBytes(target));
    }

    // The cache folder is chosen once per process in initTestCase(), so checking the other layout
    // takes a second process. It is told to run just the two functions that go through place().
    void rowsFollowAMovedCacheFolder() {
        // Keeps a run that already has the variable set, with all functions selected, from
        // starting yet another copy of itself.
        if (!qEnvironmentVariableIsEmpty(movedCacheVariable))
            QSKIP("this is the copy that runs with the moved cache folder");
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(movedCacheVariable),
                           QString::fromLatin1(movedCache));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("linuxRowsAreOffered"), QStringLiteral("nothingElseIsOffered")});
        // Without -1 Qt would give up after 30 seconds. A program that could not be started also
        // ends here, since the wait then returns false.
        QVERIFY(copy.waitForFinished(-1));
        const QByteArray output = copy.readAll();
        // Both conditions are needed: the exit code means nothing after a crash, and a normal exit
        // with failed tests gives a code other than 0. The copy's merged output becomes the
        // failure message.
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }

    // Plants everything first and scans once. The files are larger than those in the rows that are
    // offered, for example 12 MiB against 10 for application caches and 60 against 50 for logs, so
    // it is not their size that keeps them out.
    void nothingElseIsOffered() {
        // Not caches of one application, and what the build-cache rule is for.
        for (const QByteArray name :
             {"doc", "fontconfig", "go-build", "bazel", "ccache", "sccache"})
            QVERIFY(Fixture::makeFile(place("CACHE/" + name + "/blob"), 12 * MiB));
        // Tool folders hold settings and credentials beside what can go.
        QVERIFY(Fixture::makeFile(at(".m2/settings.xml"), 12 * MiB));
        QVERIFY(Fixture::makeFile(at(".cargo/bin/cargo"), 12 * MiB));
        QVERIFY(Fixture::makeFile(at(".ssh/id_ed25519"), 60 * MiB));
        QVERIFY(Fixture::makeFile(at(".config/huge/state.log"), 60 * MiB));
        QVERIFY(Fixture::makeFile(at(".local/share/Trash/files/old.iso"), 60 * MiB));
        QVERIFY(Fixture::makeFile(at(".xsession-errors"), 60 * MiB));
        // The name looks like a log, but the file lies in the music folder that user-dirs.dirs
        // names.
        QVERIFY(Fixture::makeFile(at("Media/Music/album.log"), 60 * MiB));
        // Beside logs, the state folder and the Gradle daemons keep databases, undo
        // histories and registries: only names that say "log" are logs there.
        QVERIFY(Fixture::makeFile(place("STATE/app/index.db"), 60 * MiB));
        QVERIFY(Fixture::makeFile(place("STATE/nvim/undo/%home%me%notes.md"), 60 * MiB));
        // Lies in a folder called logs and has "log" inside "catalog", yet must not count: the
        // letters alone are not enough.
        QVERIFY(Fixture::makeFile(place("STATE/app/logs/catalog.bin"), 60 * MiB));
        QVERIFY(Fixture::makeFile(at(".gradle/daemon/8.5/registry.bin"), 70 * MiB));
        // Not regular files, so not installers.
        const FilePath downloads = at("T\xc3\xa9l\xc3\xa9"
                                      "chargements");
        QVERIFY(Fixture::makeFile(downloads + "/x.deb/payload", 5 * MiB));
        QVERIFY(Fixture::makeFile(downloads + "/y.AppImage/payload", 5 * MiB));
        QVERIFY(Fixture::makeFile(at("elsewhere/Tool.AppImage"), 5 * MiB));
        // The existing file comes first and the link second. The target is a real file of
        // sufficient size, so being a link is what rules it out.
        QVERIFY(Fixture::makeSymlink(at("elsewhere/Tool.AppImage"), downloads + "/Tool.AppImage"));
        // A link at a listed folder yields nothing.
        QVERIFY(Fixture::makeFile(at("elsewhere/big/blob"), 60 * MiB));
        QVERIFY(Fixture::makeSymlink(at("elsewhere/big"), place("CACHE/pip")));
        QVERIFY(Fixture::makeSymlink(at("elsewhere/big"), at(".var/app/org.x.Y/cache")));
        QVERIFY(Fixture::makeSymlink(at("elsewhere/big"), place("DATA/xorg")));
        QVERIFY(Fixture::makeSymlink(at("elsewhere/big"), at(".npm/_logs")));
        if (cache_ != ".cache") // the usual place is no cache folder once it moved
            QVERIFY(Fixture::makeFile(at(".cache/pip/blob"), 2 * MiB));

        QList<ScanItem> items = everything(context());
        // The compiler caches come from their own rule alone.
        QList<ScanItem> buildCaches = items;
        // The copy keeps the build caches alone, and further down the original loses them, so the
        // two checks together cover each item found.
        buildCaches.removeIf(
            [](const ScanItem& item) { return item.category != CleanupCategory::buildCaches; });
        QList<QByteArray> buildCacheNames = Fixture::displayNames(buildCaches);
        // Makes the check independent of the order in which rules report. The sort compares bytes,
        // so capitals come first and the expected list has to be written in that order.
        std::sort(buildCacheNames.begin(), buildCacheNames.end());
        QCOMPARE(buildCacheNames,
                 (QList<QByteArray>{"Bazel output bases", "Go build cache", "ccache", "sccache"}));
        items.removeIf(
            [](const ScanItem& item) { return item.category == CleanupCategory::buildCaches; });
        QVERIFY2(items.isEmpty(), Fixture::displayNames(items).join(", ").constData());

        // Whatever a rule finds, the guard never lets these go whole.
        for (const QByteArray relative :
             {".local/share", ".local/state", ".local/bin", ".var/app", "go/pkg", ".pyenv/versions",
              "Android/Sdk", ".local/share/Trash", "Media/Music"}) {
            // The folders are created first so that the guard judges real ones, not missing paths.
            QVERIFY(Fixture::makeDir(at(relative)));
            QVERIFY2(!Core::isSafeToClean(at(relative), context()), relative.constData());
        }
        // Folders inside the cache folder may be offered, but the cache folder itself may not,
        // wherever it has been moved. The guard lists it relative to the home folder.
        QVERIFY(!Core::isSafeToClean(at(cache_), context()));
        QVERIFY(context().guardedLocations().contains(cache_));
    }

    void linuxPackagesInDownloads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("header"); // what the package says of itself
        QTest::addColumn<bool>("toolsPresent");
        QTest::addColumn<Risk>("risk");
        QTest::addColumn<QString>("note"); // empty: not offered

        QTest::newRow("installed, epoch read from the package")
            << QByteArray("foo_2.0-1_amd64.deb") << QByteArray("Package: foo\nVersion: 1:2.0-1\n")
            << true << Risk::safe << installed;
        QTest::newRow("renamed download, named by the package")
            << QByteArray("foo (1).deb") << QByteArray("Package: foo\nVersion: 1:2.0-1\n") << true
            << Risk::safe << installed;
        QTest::newRow("unreadable package: file name, epoch left out")
            << QByteArray("foo_2.0-1_amd64.deb") << QByteArray() << true << Risk::safe << installed;
        QTest::newRow("other version") << QByteArray("foo_1.9-1_amd64.deb") << QByteArray() << true
                                       << Risk::review << notInstalled;
        // The package's own version wins over the file name. Here it says 2.0-1 with no epoch
        // while 1:2.0-1 is installed, so they differ, although the same file name counts as
        // installed when the package cannot be read.
        QTest::newRow("package read says other version")
            << QByteArray("foo_2.0-1_amd64.deb") << QByteArray("Package: foo\nVersion: 2.0-1\n")
            << true << Risk::review << notInstalled;
        // The version matches what the query reports; the status "deinstall ok config-files" is
        // what makes it count as not installed.
        QTest::newRow("removed, settings kept") << QByteArray("gone_1.0_all.deb") << QByteArray()
                                                << true << Risk::review << notInstalled;
        QTest::newRow("name that reads as an option")
            << QByteArray("--admindir=foo_2.0-1_all.deb") << QByteArray() << true << Risk::review
            << notInstalled;
        QTest::newRow("no package tools")
            << QByteArray("foo_2.0-1_amd64.deb") << QByteArray("Package: foo\nVersion: 1:2.0-1\n")
            << false << Risk::review << notInstalled;
        QTest::newRow("rpm installed") << QByteArray("bar-3.1-2.fc40.x86_64.rpm") << QByteArray()
                                       << true << Risk::safe << installed;
        QTest::newRow("rpm other release") << QByteArray("bar-3.1-1.fc40.x86_64.rpm")
                                           << QByteArray() << true << Risk::review << notInstalled;
        QTest::newRow("rpm not installed") << QByteArray("baz-1.0-1.noarch.rpm") << QByteArray()
                                           << true << Risk::review << notInstalled;
        QTest::newRow("AppImage") << QByteArray("Tool-1.2-x86_64.AppImage") << QByteArray() << true
                                  << Risk::review << program;
        QTest::newRow("run file") << QByteArray("driver.RUN") << QByteArray() << false
                                  << Risk::review << program;
        // The empty note marks a row where nothing is offered, and the test returns before it
        // looks at the risk.
        QTest::newRow("too small")
            << QByteArray("small_1.0_all.deb@") << QByteArray() << true << Risk::safe << QString();
    }

    void linuxPackagesInDownloads() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, header);
        QFETCH(bool, toolsPresent);
        QFETCH(Risk, risk);
        QFETCH(QString, note);
        const bool small = file.endsWith('@');
        if (small)
            file.chop(1);
        const FilePath path = at("T\xc3\xa9l\xc3\xa9"
                                 "chargements/") +
                              file;
        // Newlines as filler bring the file to its size and leave the header lines whole for grep.
        QVERIFY(Fixture::writeFile(path, header + QByteArray(small ? 100 * KiB : 2 * MiB, '\n')));

        const FilePath tools = root() + "/tools";
        const FilePath calls = tools + "/calls";
        QVERIFY(Fixture::removeTree(tools));
        Core::OutsideTools stand_in;
        stand_in.zipListing = QFile::decodeName(tools + "/missing");
        if (toolsPresent) {
            // Records its arguments before checking them, so a call made with the wrong ones is
            // logged too. It insists on the file as the second argument and on both fields being
            // asked for at once; with no header grep matches nothing and the script fails.
            stand_in.debianArchive = Fixture::writeScript(
                tools + "/dpkg-deb", "echo \"$*\" >> '" + calls +
                                         "'\n"
                                         "[ \"$1 $3 $4\" = '-f Package Version' ] || exit 2\n"
                                         "grep -a -E '^(Package|Version):' \"$2\" || exit 1");
            // The format must arrive with its backslashes intact, as the single quotes in the
            // script compare it literally. Names other than foo and gone exit with 1, the answer
            // for an unknown package.
            stand_in.debianQuery = Fixture::writeScript(
                tools + "/dpkg-query",
                "echo \"$*\" >> '" + calls +
                    "'\n"
                    "[ \"$1\" = -W ] || exit 2\n"
                    "[ \"$2\" = '--showformat=${Status}\\t${Version}\\n' ] || exit 2\n"
                    "case \"$3\" in\n"
                    "foo) printf 'install ok installed\\t1:2.0-1\\n';;\n"
                    "gone) printf 'deinstall ok config-files\\t1.0\\n';;\n"
                    "*) exit 1;;\n"
                    "esac");
            // Reading a package file with -qp always fails here, which forces the use of the file
            // name. The name asked for has to be the fourth argument.
            stand_in.rpm = Fixture::writeScript(
                tools + "/rpm", "echo \"$*\" >> '" + calls +
                                    "'\n"
                                    "[ \"$1\" = -qp ] && exit 1\n"
                                    "case \"$4\" in\n"
                                    "bar) printf '3.0-1.fc40\\n3.1-2.fc40\\n';;\n"
                                    "*) echo \"package $4 is not installed\"; exit 1;;\n"
                                    "esac");
        } else {
            // The tools folder was just removed, so these paths do not exist and starting them
            // fails.
            stand_in.debianArchive = QFile::decodeName(tools + "/no-dpkg-deb");
            stand_in.debianQuery = QFile::decodeName(tools + "/no-dpkg-query");
            stand_in.rpm = QFile::decodeName(tools + "/no-rpm");
        }

        // A week and a day later: what the package says decides, not how recent it is.
        const QList<ScanItem> items =
            Rules::installerItems(TempHome::context(environment_, stand_in),
                                  QDateTime::currentSecsSinceEpoch() + 8 * day);
        // Each script creates the calls file before anything else, so its absence proves that none
        // of them was run for a file this small.
        if (note.isEmpty()) {
            QVERIFY(items.isEmpty());
            QVERIFY(!QFile::exists(QFile::decodeName(calls))); // too small to ask about
            return;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().url, path);
        QCOMPARE(items.first().category, CleanupCategory::installers);
        QCOMPARE(items.first().risk, risk);
        QCOMPARE(items.first().note, note);
        QFile log(QFile::decodeName(calls));
        // The file is legitimately missing when no tools are present or none was asked, as for an
        // AppImage, so a failed open is not an error.
        if (log.open(QIODevice::ReadOnly)) {
            // A file name starting with dashes must not reach a tool as an option. The search
            // covers the whole recorded line, so the name may not turn up inside a longer argument
            // either.
            for (const QByteArray& call : log.readAll().split('\n'))
                QVERIFY2(!call.contains("--admindir"), call.constData());
        }
    }

    // "code" and "Code" are separate folders here, so the test needs a file system that tells
    // upper and lower case apart.
    void projectRootsInAnyLetterCaseAndTheUsersFolders() {
        const Timestamp old = now - 400 * day;
        const QList<QByteArray> found{"code/a", "Code/b", "PROJECTS/c",
                                      "work/d", "git/e",  "Dokumente/f"};
        // Documents is not the user's documents folder here.
        const QList<QByteArray> ignored{"Documents/g", "Desktop/h"};
        for (const QByteArray& project : found + ignored) {
            QVERIFY(Fixture::makeFile(at(project + "/Cargo.toml"), 10));
            QVERIFY(Fixture::makeFile(at(project + "/src/data.bin"), 6 * MiB));
            // Ages the whole top folder, "code" for "code/a", and has to come after the writes,
            // which would set the times back to the present.
            QVERIFY(Fixture::setModifiedTree(at(project.left(project.indexOf('/'))), old));
        }

        QList<QByteArray> names = Fixture::displayNames(Rules::projectItems(context(), now));
        std::sort(names.begin(), names.end());
        // Only g stays out, because user-dirs.dirs names Dokumente as the documents folder;
        // Desktop/h is expected among the results.
        QCOMPARE(names, (QList<QByteArray>{"a", "b", "c", "d", "e", "f", "h"}));
        // No time is passed in this call. Seven items for seven names also shows that no project
        // is listed twice through roots that differ only in letter case.
        QCOMPARE(Rules::items(ScanUnit::projects, context()).size(), 7);
    }
};

// Creates a QCoreApplication without a display, which applicationFilePath() needs when the test
// starts its own copy.
QTEST_GUILESS_MAIN(LinuxRulesTest)
#include "tst_rules_linux.moc"
