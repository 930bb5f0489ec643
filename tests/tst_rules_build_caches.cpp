#include "rules/abbreviated_date.h"
#include "rules/build_outputs.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 KiB = 1024;
constexpr qint64 day = 86'400;

const QString rebuilt = QStringLiteral("Rebuilt on the next build");
const QString tagNote = QStringLiteral("Marked as a cache by the program that made it");
const QString venvNote = QStringLiteral("Recreate with your project's install command");

QString idleNote(Timestamp lastActivity) {
    return QStringLiteral("Project idle since ") + Rules::abbreviatedDate(lastActivity) +
           QStringLiteral(" — rebuilt by the next build");
}

// One line per item, sorted, so a whole result compares at once.
QStringList described(const QList<ScanItem>& items) {
    QStringList lines;
    for (const ScanItem& item : items)
        lines.append(item.displayName + QStringLiteral(" | ") + rawValue(item.risk) +
                     QStringLiteral(" | ") + item.note.value_or(QString()));
    lines.sort();
    return lines;
}

} // namespace

class BuildCacheRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    // The clock the dispatcher reads; every date below is set relative to it, and no assertion
    // depends on how long the test takes.
    const Timestamp now_ = QDateTime::currentSecsSinceEpoch();

    Core::ScanContext context() const {
        return TempHome::context({{"XDG_CACHE_HOME", at("var/cache")}});
    }

    // A project under ~/Projects with its marker files, and 2 MiB in each output folder (sizes
    // given after a ":" override that), every date set to `lastActivity`.
    bool makeProject(const QByteArray& name, const QByteArrayList& markers,
                     const QByteArrayList& folders, Timestamp lastActivity) {
        const FilePath project = at("Projects/" + name);
        for (const QByteArray& marker : markers) {
            if (!Fixture::makeFile(project + '/' + marker, 10))
                return false;
        }
        // A folder is "name", or "name:KiB" for a size other than 2 MiB.
        for (const QByteArray& folder : folders) {
            const QByteArrayList nameAndSize = folder.split(':');
            const qint64 bytes =
                nameAndSize.size() > 1 ? nameAndSize.at(1).toLongLong() * KiB : 2 * MiB;
            if (!Fixture::makeFile(project + '/' + nameAndSize.at(0) + "/blob", bytes))
                return false;
        }
        return Fixture::setModifiedTree(project, lastActivity);
    }

private slots:
    void initTestCase() {
        QVERIFY(isValid());
        QCOMPARE(context().home(), home());
    }

    void init() { QVERIFY(reset()); }

    void offersCompilerCachesAndTheOutputOfIdleProjects() {
        const Timestamp idle = now_ - 200 * day;
        const Timestamp dormant = now_ - 400 * day;
        const Timestamp active = now_ - 10 * day;

        for (const QByteArray cache : {"var/cache/go-build", "var/cache/bazel", "var/cache/ccache",
                                       "Library/Caches/go-build", "Library/Caches/Mozilla.sccache"})
            QVERIFY(Fixture::makeFile(at(cache + "/blob"), 2 * MiB));
        QVERIFY(Fixture::makeFile(at("var/cache/sccache/blob"), 900 * KiB)); // under 1 MiB
        QVERIFY(Fixture::makeFile(at(".ccache/blob"), 2 * MiB)); // a direct child of the home

        QVERIFY(makeProject("rust", {"Cargo.toml"}, {"target", "src"}, idle));
        QVERIFY(makeProject("rust-active", {"Cargo.toml"}, {"target"}, active));
        // Offered whole as a dormant project; its output is not listed a second time.
        QVERIFY(makeProject("rust-dormant", {"Cargo.toml"}, {"target"}, dormant));
        QVERIFY(makeProject(
            "cmake", {"CMakeLists.txt", "build/CMakeCache.txt", "cmake-build-debug/CMakeCache.txt"},
            {"build", "cmake-build-debug"}, idle));
        QVERIFY(
            makeProject("cmake-uncached", {"CMakeLists.txt"}, {"build", "cmake-build-x"}, idle));
        // The Kotlin settings file alone makes it a project and tells its output.
        QVERIFY(makeProject("gradle", {"settings.gradle.kts"}, {"build", ".gradle"}, idle));
        // Gradle calls its output safe, CMake without a cache does not: one item, review.
        QVERIFY(makeProject("mixed", {"build.gradle", "CMakeLists.txt"}, {"build"}, idle));
        QVERIFY(
            makeProject("web", {"package.json"}, {".next", ".turbo:500", "node_modules"}, idle));
        QVERIFY(
            makeProject("py", {"pyproject.toml"}, {".tox", ".venv", ".pytest_cache:100"}, idle));
        QVERIFY(makeProject("dotnet", {"App.csproj"}, {"bin", "obj"}, idle));
        // Output folder names without the marker that makes them output.
        QVERIFY(makeProject("unmarked", {".git/HEAD"}, {"target", "build", ".venv", "bin"}, idle));
        // A link where the output would be leads elsewhere: never offered.
        QVERIFY(Fixture::makeFile(at("elsewhere/blob"), 5 * MiB));
        QVERIFY(Fixture::makeFile(at("Projects/linked/Cargo.toml"), 10));
        QVERIFY(Fixture::makeSymlink(at("elsewhere"), at("Projects/linked/target")));
        QVERIFY(Fixture::setModifiedTree(at("Projects/linked"), idle));

        const QList<ScanItem> items = Rules::items(ScanUnit::buildCaches, context());
        const QString idleText = idleNote(idle);
        const QString review = QStringLiteral("review");
        const QString safe = QStringLiteral("safe");
        auto line = [](const char* name, const QString& risk, const QString& note) {
            return QString::fromUtf8(name) + QStringLiteral(" | ") + risk + QStringLiteral(" | ") +
                   note;
        };
        QStringList expected{
            line("Go build cache", safe, rebuilt),
            line("Go build cache", safe, rebuilt),
            line("Bazel output bases", review,
                 QStringLiteral("Local Bazel state — `bazel clean --expunge` equivalent")),
            line("ccache", safe, rebuilt),
            line("sccache", safe, rebuilt),
            line("rust/target", safe, idleText),
            line("cmake/build", safe, idleText),
            line("cmake/cmake-build-debug", safe, idleText),
            line("cmake-uncached/build", review, idleText),
            line("cmake-uncached/cmake-build-x", review, idleText),
            line("gradle/build", safe, idleText),
            line("gradle/.gradle", safe, idleText),
            line("mixed/build", review, idleText),
            line("web/.next", safe, idleText),
            line("py/.tox", safe, idleText),
            line("py/.venv", review, venvNote),
            line("dotnet/bin", review, idleText),
            line("dotnet/obj", review, idleText),
        };
        expected.sort();
        QCOMPARE(described(items), expected);

        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::buildCaches);
            QCOMPARE(item.size, Fixture::duBytes(item.url));
            if (item.displayName.contains(QLatin1Char('/'))) {
                const QByteArray relative = item.displayName.toUtf8();
                QCOMPARE(item.url, at("Projects/" + relative));
                QCOMPARE(item.modified, std::optional<Timestamp>(idle));
            }
        }
    }

    // A folder its program tagged as a cache is offered wherever the project walks or the look
    // through the home's hidden folders meet it, once, and only with the standard signature.
    void cacheTaggedFolders() {
        const QByteArray tag = "Signature: 8a477f597d28d172789f06886806bc55\n# a cache\n";
        const auto tagged = [&](const QByteArray& relative, const QByteArray& content) {
            return Fixture::makeFile(at(relative + "/blob"), 2 * MiB) &&
                   Fixture::writeFile(at(relative + "/CACHEDIR.TAG"), content);
        };
        const Timestamp active = now_ - 10 * day;
        QVERIFY(tagged("Projects/app/.mypy_cache", tag));
        // Left out of the walk by its name, tagged at its top.
        QVERIFY(tagged("Projects/app/build", tag));
        // Deeper in the project, and a tagged folder inside it counts with it.
        QVERIFY(tagged("Projects/app/tools/out", tag));
        QVERIFY(tagged("Projects/app/tools/out/inner", tag));
        QVERIFY(tagged("Projects/app/wrong", "Signature: 8a477f597d28d172789f06886806bc5\n"));
        QVERIFY(tagged("Projects/app/short", "Signature: 8a47"));
        QVERIFY(tagged("Projects/app/lower", "signature: 8a477f597d28d172789f06886806bc55"));
        QVERIFY(Fixture::makeFile(at("Projects/app/linked/blob"), 2 * MiB));
        QVERIFY(Fixture::makeSymlink(at("Projects/app/.mypy_cache/CACHEDIR.TAG"),
                                     at("Projects/app/linked/CACHEDIR.TAG")));
        QVERIFY(tagged("Projects/app/small", tag));
        QVERIFY(Fixture::removeTree(at("Projects/app/small/blob")));
        QVERIFY(Fixture::makeFile(at("Projects/app/setup.py"), 10));
        QVERIFY(Fixture::setModifiedTree(at("Projects/app"), active));
        // An idle project's output is offered as output; its tag adds nothing.
        QVERIFY(makeProject("rust", {"Cargo.toml"}, {}, now_ - 200 * day));
        QVERIFY(tagged("Projects/rust/target", tag));
        QVERIFY(tagged("Projects/rust/target/debug", tag));
        QVERIFY(Fixture::setModifiedTree(at("Projects/rust"), now_ - 200 * day));
        // Hidden folders of the home, three levels down at most.
        QVERIFY(tagged(".tool/state/cache", tag));
        QVERIFY(tagged(".tool/a/b/deep", tag));
        QVERIFY(tagged("visible/x/cache", tag));
        // Never inside a protected location, nor a second time as a fixed folder.
        QVERIFY(tagged(".ssh/agent/cache", tag));
        QVERIFY(tagged(".config/app/cache", tag));
        QVERIFY(tagged(".ivy2/cache", tag));

        QCOMPARE(described(Rules::items(ScanUnit::buildCaches, context())),
                 (QStringList{
                     QStringLiteral("app/.mypy_cache | safe | ") + tagNote,
                     QStringLiteral("app/build | safe | ") + tagNote,
                     QStringLiteral("rust/target | safe | ") + idleNote(now_ - 200 * day),
                     QStringLiteral("state/cache | safe | ") + tagNote,
                     QStringLiteral("tools/out | safe | ") + tagNote,
                 }));
    }

    // The names the table matches by pattern: extensions, and a prefix that needs more after it.
    void markerPatterns_data() {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QByteArrayList>("folders");
        QTest::addColumn<QByteArrayList>("outputs");

        QTest::newRow("solution") << QByteArrayList{"App.sln"} << QByteArrayList{"bin", "src"}
                                  << QByteArrayList{"bin"};
        QTest::newRow("hidden name, no extension")
            << QByteArrayList{".csproj"} << QByteArrayList{"bin"} << QByteArrayList{};
        QTest::newRow("cabal") << QByteArrayList{"lib.cabal"}
                               << QByteArrayList{"dist-newstyle", ".stack-work"}
                               << QByteArrayList{"dist-newstyle", ".stack-work"};
        QTest::newRow("generator tree needs a suffix")
            << QByteArrayList{"CMakeLists.txt"}
            << QByteArrayList{"cmake-build-", "cmake-build-release", "cmake-builder"}
            << QByteArrayList{"cmake-build-release"};
        QTest::newRow("a file is no output folder")
            << QByteArrayList{"Cargo.toml", "target"} << QByteArrayList{} << QByteArrayList{};
    }

    void markerPatterns() {
        QFETCH(QByteArrayList, files);
        QFETCH(QByteArrayList, folders);
        QFETCH(QByteArrayList, outputs);
        const FilePath project = at("p");
        for (const QByteArray& file : files)
            QVERIFY(Fixture::makeFile(project + '/' + file, 10));
        for (const QByteArray& folder : folders)
            QVERIFY(Fixture::makeDir(project + '/' + folder));

        QByteArrayList found;
        for (const Rules::BuildOutput& output :
             Rules::buildOutputsAmong(Rules::listFolder(project)))
            found.append(output.name);
        std::sort(found.begin(), found.end());
        std::sort(outputs.begin(), outputs.end());
        QCOMPARE(found, outputs);
    }

    // Emptying a folder that is, or holds, a mount point empties the mounted volume.
    void mountedOutputIsNotOffered_data() {
        QTest::addColumn<QByteArray>("mountAt");
        QTest::newRow("inside the output") << QByteArray("target/debug/incremental");
        QTest::newRow("the output itself") << QByteArray("target");
    }

    void mountedOutputIsNotOffered() {
        QFETCH(QByteArray, mountAt);
        if (!Fixture::isRoot())
            QSKIP("mounting needs root");
        const Timestamp idle = now_ - 200 * day;
        const FilePath mountPoint = at("Projects/rust/" + mountAt);
        QVERIFY(Fixture::makeDir(mountPoint));
        QVERIFY2(::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=16m") == 0,
                 std::strerror(errno));
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        QVERIFY(makeProject("rust", {"Cargo.toml"}, {"target", mountAt}, idle));
        QVERIFY(makeProject("other", {"Cargo.toml"}, {"target"}, idle));

        QCOMPARE(Fixture::displayNames(Rules::items(ScanUnit::buildCaches, context())),
                 (QList<QByteArray>{"other/target"}));
    }
};

QTEST_GUILESS_MAIN(BuildCacheRulesTest)
#include "tst_rules_build_caches.moc"
