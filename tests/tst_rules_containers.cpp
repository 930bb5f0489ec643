/*
 * Runs the container rules and the cleaner against shell scripts that play docker and podman. A
 * test writes one or both scripts into a bin folder, scans with a context whose PATH names that
 * folder, then compares the items found or the outcome of cleaning one. Scripts and tests share
 * state through files beside the scripts: one holds the answer to the usage query, another
 * collects the prune calls. The folder is emptied before each test and data row, so no engine or
 * call record reaches the next one.
 */
#include "clean/cleaner.h"
#include "clean/outcome_text.h"
#include "rules/container_engines.h"
#include "rules/rules.h"
#include "support/fixture.h"
#include "support/temp_home.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// What docker prints, one object per line, for images and build cache of these sizes.
QByteArray dockerLines(const QByteArray& images, const QByteArray& buildCache) {
    // Containers and volumes report fixed reclaimable sizes of 3GB and 4GB, so a test that expects
    // only images and build cache also shows that large amounts of the other kinds are passed
    // over.
    return "{\"Active\":\"1\",\"Reclaimable\":\"" + images +
           "\",\"Size\":\"9GB\",\"TotalCount\":\"5\",\"Type\":\"Images\"}\n"
           "{\"Active\":\"0\",\"Reclaimable\":\"3GB (100%)\",\"Size\":\"3GB\",\"TotalCount\":\"2\","
           "\"Type\":\"Containers\"}\n"
           "{\"Active\":\"0\",\"Reclaimable\":\"4GB (100%)\",\"Size\":\"4GB\",\"TotalCount\":\"1\","
           "\"Type\":\"Local Volumes\"}\n"
           "{\"Active\":\"0\",\"Reclaimable\":\"" +
           buildCache + "\",\"Size\":\"2GB\",\"TotalCount\":\"20\",\"Type\":\"Build Cache\"}\n";
}

// What podman prints: one array, with raw byte counts.
QByteArray podmanArray(qint64 images) {
    // The container and volume figures, 5,000,000 and 7,000,000 bytes, are above one mebibyte, so
    // they would turn up in the results if they were left out by size alone. There is no build
    // cache entry.
    return "[{\"Type\":\"Images\",\"Total\":4,\"Active\":1,\"RawSize\":9000000000,"
           "\"RawReclaimable\":" +
           QByteArray::number(images) +
           "},{\"Type\":\"Containers\",\"Total\":1,\"Active\":0,\"RawSize\":5000000,"
           "\"RawReclaimable\":5000000},{\"Type\":\"Local Volumes\",\"Total\":1,\"Active\":0,"
           "\"RawSize\":7000000,\"RawReclaimable\":7000000}]";
}

// One line per item: name, size, risk, note.
QStringList described(const QList<ScanItem>& items) {
    QStringList lines;
    for (const ScanItem& item : items)
        lines.append(item.displayName + QStringLiteral(" | ") + QString::number(item.size) +
                     QStringLiteral(" | ") + rawValue(item.risk) + QStringLiteral(" | ") +
                     item.note.value_or(QString()));
    // Sorting makes the comparison independent of the scan's order; expected lists must be written
    // in the same text order, "Docker build cache" before "Docker images" before "Podman images".
    lines.sort();
    return lines;
}

// Notes are compared whole, so a change of wording in the rules has to be made here too.
const QString cacheNote = QStringLiteral("Rebuilt by the next build");
const QString imagesNote =
    QStringLiteral("Pulled again when needed \u2014 large images take time to download");

} // namespace

class ContainerRulesTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

    FilePath bin() const { return root() + "/bin"; }

    // A stand-in engine in the test's bin folder: it prints `answer` to `system df`, its name
    // to `--version`, records every other call's arguments in <name>.calls and ends with
    // `pruneStatus`. It runs with the context's PATH, which names no system folder.
    QString engine(const QByteArray& name, const QByteArray& answer, int pruneStatus = 0) {
        // The answer lives in its own file because its JSON is full of double quotes, which then
        // need no escaping in the script. An empty result tells the caller that the answer could
        // not be written, hence the isEmpty() checks at each use.
        const FilePath answerFile = bin() + '/' + name + ".answer";
        if (!Fixture::writeFile(answerFile, answer))
            return {};
        // The two queries exit before the recording line, so .calls holds only the remaining
        // calls, and pruneStatus applies to those alone. Arguments are joined by spaces: image,
        // prune, -a and -f become the line "image prune -a -f". /bin/cat needs its full path
        // because PATH would not find it.
        return Fixture::writeScript(
            bin() + '/' + name, "if [ \"$1\" = system ]; then /bin/cat '" + answerFile +
                                    "'; exit 0; fi\n" + "if [ \"$1\" = --version ]; then echo '" +
                                    name + " version 1'; exit 0; fi\n" + "echo \"$@\" >> '" +
                                    bin() + '/' + name + ".calls'\nexit " +
                                    QByteArray::number(pruneStatus));
    }

    // The engines are looked for on PATH only.
    Core::ScanContext onPath() const {
        // A relative folder stands before the real one and a missing folder after it; the search
        // has to get past the first and still find the engines in bin().
        return context({{"PATH", "relative/bin:" + bin() + ":/nonexistent"}});
    }

private slots:
    // When this fails Qt Test runs none of the test slots, so nothing is scanned without a usable
    // temporary home.
    void initTestCase() { QVERIFY(isValid()); }

    void init() {
        // Removing the folder also drops the .calls files. The scripts append to them, so a
        // leftover record would add its lines to the next row's.
        QVERIFY(Fixture::removeTree(bin()));
        QVERIFY(Fixture::makeDir(bin()));
    }

    void engineSizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes"); // -1: not a size
        // Decimal units count in thousands, so 1.2GB is 1.2 × 1,000,000,000 bytes, and the share
        // in brackets is ignored. The binary row gives 2 × 1,048,576, and 1e+03MB gives 1000 ×
        // 1,000,000.
        QTest::newRow("with share") << QStringLiteral("1.2GB (40%)") << qint64(1'200'000'000);
        QTest::newRow("kilobytes") << QStringLiteral("12.5kB") << qint64(12'500);
        // Zero is a valid size and must stay distinct from text that is no size at all.
        QTest::newRow("bytes") << QStringLiteral("0B") << qint64(0);
        QTest::newRow("binary unit") << QStringLiteral("2MiB") << qint64(2 * MiB);
        QTest::newRow("exponent") << QStringLiteral("1e+03MB") << qint64(1'000'000'000);
        QTest::newRow("unknown unit") << QStringLiteral("3 parsecs") << qint64(-1);
        QTest::newRow("no number") << QStringLiteral("GB") << qint64(-1);
        QTest::newRow("negative") << QStringLiteral("-1GB") << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }

    void engineSizes() {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        // A missing value becomes -1. The row "-1GB" would fail if the sign were accepted, since
        // that would give -1,000,000,000.
        QCOMPARE(Rules::parseEngineSize(text).value_or(-1), bytes);
    }

    // Each engine offers what it reports reclaimable of the kinds it can prune alone; volumes
    // and containers never.
    void reclaimableKinds_data() {
        QTest::addColumn<QByteArray>("docker");
        QTest::addColumn<QByteArray>("podman");
        QTest::addColumn<QStringList>("expected");
        // Builds the same text as described(), so the two formats have to change together.
        const auto line = [](const char* name, qint64 size, const char* risk, const QString& note) {
            return QString::fromUtf8(name) + QStringLiteral(" | ") + QString::number(size) +
                   QStringLiteral(" | ") + QLatin1String(risk) + QStringLiteral(" | ") + note;
        };
        QTest::newRow("both engines")
            << dockerLines("1.2GB (40%)", "1.5GB") << podmanArray(700'000'000)
            << QStringList{
                   line("Docker build cache", 1'500'000'000, "safe", cacheNote),
                   line("Docker images no container uses", 1'200'000'000, "review", imagesNote),
                   line("Podman images no container uses", 700'000'000, "review", imagesNote)};
        QTest::newRow("nothing to reclaim")
            << dockerLines("0B (0%)", "0B") << podmanArray(0) << QStringList{};
        // The limit is 1,048,576 bytes for each item: 900,000 and 1,000 fall below it, while
        // 1.1MB, or 1,100,000 bytes, passes.
        QTest::newRow("under a mebibyte")
            << dockerLines("900kB (1%)", "1.1MB") << podmanArray(1000)
            << QStringList{line("Docker build cache", 1'100'000, "safe", cacheNote)};
        // Either answers in the other's form too (podman's docker command, a newer docker).
        QTest::newRow("forms swapped")
            << QByteArray("[{\"Type\":\"Build Cache\",\"RawReclaimable\":5000000}]")
            << QByteArray("{\"Type\":\"Images\",\"Reclaimable\":\"2GB\"}\n")
            << QStringList{
                   line("Docker build cache", 5'000'000, "safe", cacheNote),
                   line("Podman images no container uses", 2'000'000'000, "review", imagesNote)};
        QTest::newRow("garbage from one")
            << QByteArray("Cannot connect to the Docker daemon") << podmanArray(3'000'000)
            << QStringList{
                   line("Podman images no container uses", 3'000'000, "review", imagesNote)};
        // The images have a readable 1.2GB, yet they are dropped along with the unreadable build
        // cache. Podman's empty array adds nothing, so the whole result is empty.
        QTest::newRow("one kind unreadable spoils its engine")
            << dockerLines("1.2GB (40%)", "lots") << QByteArray("[]") << QStringList{};
        // Both cuts fall inside the first object. Docker's 60 bytes hold a reclaimable size but
        // not yet its type, and podman's 40 bytes end before the raw sizes.
        QTest::newRow("truncated") << dockerLines("1GB", "1GB").left(60)
                                   << podmanArray(5'000'000).left(40) << QStringList{};
    }

    void reclaimableKinds() {
        QFETCH(QByteArray, docker);
        QFETCH(QByteArray, podman);
        QFETCH(QStringList, expected);
        QVERIFY(!engine("docker", docker).isEmpty());
        QVERIFY(!engine("podman", podman).isEmpty());
        const QList<ScanItem> items = Rules::items(ScanUnit::containers, onPath());
        QCOMPARE(described(items), expected);
        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::containers);
            QCOMPARE(item.kind, ScanItem::Kind::containerEngine);
            // The item's url is the path of the engine that reported it, and it must lie in the
            // test's folder rather than belong to an engine installed on the machine.
            QVERIFY(item.url.startsWith(bin() + '/'));
        }
    }

    // A docker command that runs podman (a link, or the small script some distributions ship
    // in place of docker) reports podman's store a second time.
    void aDockerThatIsPodmanCountsOnce_data() {
        QTest::addColumn<bool>("script");
        QTest::newRow("a link to podman") << false;
        QTest::newRow("a script that runs podman") << true;
    }
    void aDockerThatIsPodmanCountsOnce() {
        QFETCH(bool, script);
        QVERIFY(!engine("podman", podmanArray(4'000'000)).isEmpty());
        if (script) {
            // This docker is a separate file, so comparing paths would not reveal podman; what it
            // prints for --version does. Other calls are handed on by exec, so the usage query
            // returns podman's 4,000,000 bytes again.
            QVERIFY(!Fixture::writeScript(bin() + "/docker",
                                          "if [ \"$1\" = --version ]; then echo 'podman version "
                                          "4.3.1'; exit 0; fi\nexec '" +
                                              bin() + "/podman' \"$@\"")
                         .isEmpty());
        } else {
            // The target is relative and resolves inside bin(). The name was written into the
            // podman script, so --version says podman through the link as well.
            QVERIFY(Fixture::makeSymlink("podman", bin() + "/docker"));
        }
        QCOMPARE(Fixture::displayNames(Rules::items(ScanUnit::containers, onPath())),
                 QList<QByteArray>{"Podman images no container uses"});
    }

    void absentFailingOrHungEnginesOfferNothing() {
        // None on PATH, none named by the tools.
        QVERIFY(Rules::items(ScanUnit::containers, context({{"PATH", bin()}})).isEmpty());
        // Here the engines are named by path instead of being searched for, and a named path that
        // does not exist must count as no engine.
        Core::OutsideTools missing;
        missing.docker = QStringLiteral("/nonexistent/docker");
        missing.podman = QStringLiteral("/nonexistent/podman");
        QVERIFY(Rules::items(ScanUnit::containers, context({}, missing)).isEmpty());
        // A daemon that is down: an error and a failing status, whatever it printed.
        QVERIFY(!Fixture::writeScript(bin() + "/docker",
                                      "echo '" + dockerLines("2GB", "2GB") + "'\nexit 1")
                     .isEmpty());
        QVERIFY(Rules::containerItems(onPath()).isEmpty());

        // A socket that never answers: the engine is given up after the limit.
        QVERIFY(!Fixture::writeScript(bin() + "/docker", "exec sleep 30").isEmpty());
        // A working podman stands beside the docker script, because giving up on one engine must
        // not cost the items of the other.
        QVERIFY(!engine("podman", podmanArray(4'000'000)).isEmpty());
        QElapsedTimer timer;
        timer.start();
        const QList<ScanItem> items =
            Rules::containerItems(onPath(), std::chrono::milliseconds(300));
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(Fixture::displayNames(items),
                 QList<QByteArray>{"Podman images no container uses"});
    }

    // The engine's own prune for the item's kind, by the engine that reported it.
    void cleaningPrunesWithTheEngine_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("calls");
        QTest::addColumn<QString>("error"); // empty: succeeds
        QTest::newRow("docker build cache") << QByteArray("Docker build cache") << 0
                                            << QByteArray("builder prune -a -f\n") << QString();
        QTest::newRow("docker images") << QByteArray("Docker images no container uses") << 0
                                       << QByteArray("image prune -a -f\n") << QString();
        QTest::newRow("podman images") << QByteArray("Podman images no container uses") << 0
                                       << QByteArray("image prune -a -f\n") << QString();
        // The script records the call before it exits with 1, so the expected call is the same as
        // for a success and only the outcome differs. The error text joins the engine's name and
        // its arguments.
        QTest::newRow("prune fails") << QByteArray("Docker images no container uses") << 1
                                     << QByteArray("image prune -a -f\n")
                                     << QStringLiteral("docker image prune -a -f failed");
    }

    void cleaningPrunesWithTheEngine() {
        QFETCH(QByteArray, name);
        QFETCH(int, status);
        QFETCH(QByteArray, calls);
        QFETCH(QString, error);
        // Both engines are installed in each row, so the prune has to go to the one that reported
        // the item.
        QVERIFY(!engine("docker", dockerLines("2GB (50%)", "3GB"), status).isEmpty());
        QVERIFY(!engine("podman", podmanArray(4'000'000), status).isEmpty());
        const QList<ScanItem> items = Rules::items(ScanUnit::containers, onPath());
        const auto item = std::find_if(items.cbegin(), items.cend(), [&](const ScanItem& i) {
            return i.displayName.toUtf8() == name;
        });
        // The iterator is dereferenced below, so a name that was not offered has to stop the test
        // here.
        QVERIFY(item != items.cend());

        // Delete and trash alike: the engine removes it for good.
        const CleanOutcome outcome = Cleaner::apply(CleanAction::trash(), *item, onPath());
        const QByteArray engineName = name.startsWith("Docker") ? "docker" : "podman";
        QFile record(QFile::decodeName(bin() + '/' + engineName + ".calls"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        // Comparing the whole record also shows that the engine got one prune call and no other
        // call that the script records.
        QCOMPARE(record.readAll(), calls);
        if (error.isEmpty()) {
            // A success reports the item's scanned size as freed, 3,000,000,000 bytes for the
            // build cache, and leaves the other fields empty.
            QCOMPARE(outcome, (CleanOutcome{item->size, std::nullopt, std::nullopt, std::nullopt}));
        } else {
            QVERIFY(outcome.error);
            QCOMPARE(outcomeText(*outcome.error), error);
        }
    }

    void engineGoneSinceTheScanPrunesNothing() {
        QVERIFY(!engine("docker", dockerLines("2GB (50%)", "3GB")).isEmpty());
        const QList<ScanItem> items = Rules::items(ScanUnit::containers, onPath());
        QVERIFY(!items.isEmpty());
        // The script still exists at the item's url; only the PATH given for cleaning no longer
        // leads to it. That alone must end in engineGone, so the context at cleaning time counts,
        // not just the one used for the scan.
        const CleanOutcome outcome = Cleaner::apply(CleanAction::deleteItem(), items.first(),
                                                    context({{"PATH", "/nonexistent"}}));
        QCOMPARE(outcome, CleanOutcome::failure(OutcomeCode::engineGone));
        // The script creates its record at the first prune call, so a missing file proves that
        // none was made.
        QVERIFY(!QFile::exists(QFile::decodeName(bin() + "/docker.calls")));
    }
};

// The class is defined in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(ContainerRulesTest)
#include "tst_rules_containers.moc"
