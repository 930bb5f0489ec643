/*
 * Checks the shared tools that cleanup rules rely on, each against real files in a temporary home:
 * the guard that decides which paths may be cleaned, the folder listing and measuring helpers, and
 * the runner for external tools. Most tests build a small tree, pass a scan context to the code
 * under test and compare the result with what the file system holds. The context carries home and
 * environment explicitly, while cancellation reaches the code through a scope object on the
 * calling thread. Tests that change process environment variables undo this through scope guards,
 * because a failing check returns from the function at once.
 */
#include "clean/item_location.h"
#include "rules/rule_toolkit.h"
#include "rules/rules.h"
#include "scan/cancellation.h"
#include "scan/disk_sizer.h"
#include "support/fixture.h"
#include "support/temp_home.h"
#include "tools/tool_run.h"

#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stop_token>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

} // namespace

// Qt Test runs the private slots in order of declaration, with init() before each test function
// and each data row, and takes the rows from the slot of the same name ending in _data. The
// private base supplies home(), root(), at() and context(), so the tests can call them
// unqualified.
class RuleToolkitTest : public QObject, private Fixture::TempHome {
    Q_OBJECT

private slots:
    // Runs once before all tests; if a check here fails, Qt Test runs none of them.
    void initTestCase() {
        QVERIFY(isValid());
        // init() has not run yet at this point, so the home folder has to be created here.
        QVERIFY(Fixture::makeDir(home()));
        // A trailing slash in $HOME must not leak into the paths the rules build.
        const QByteArray callerHome = qgetenv("HOME");
        // A guard rather than a last statement: QCOMPARE returns on failure, and the changed HOME
        // would then stay set for the rest of the process.
        const auto restore = qScopeGuard([&] { qputenv("HOME", callerHome); });
        qputenv("HOME", home() + '/');
        const Core::ScanContext process = Core::ScanContext::forThisProcess();
        QCOMPARE(process.home(), home());
        // With the slash kept, a plain join would give a doubled slash before "Library", and such
        // a path would not compare equal to one built from home().
        QCOMPARE(process.inHome("Library/Caches"), home() + "/Library/Caches");
    }

    // Because this runs per data row too, every row of guard() starts from a reset home and has to
    // build its own tree.
    void init() { QVERIFY(reset()); }

    void aContextKeepsTheHomeItWasMadeWith() {
        const QByteArray callerHome = qgetenv("HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", callerHome); });
        qputenv("HOME", home());
        const Core::ScanContext process = Core::ScanContext::forThisProcess();
        // Changed only after the context exists: a context that looked HOME up again on each call
        // would now answer with the other folder.
        qputenv("HOME", root() + "/elsewhere");
        QCOMPARE(process.home(), home());
    }

    void protectedLocationsAreTheFixedTwentyThree() {
        const QList<QByteArray>& locations = Core::protectedLocations();
        QCOMPARE(locations.size(), 23);
        // The set drops duplicates, so 22 distinct entries with one repeated would pass the count
        // above and fail here.
        QCOMPARE(QSet<QByteArray>(locations.begin(), locations.end()).size(), 23);
        QVERIFY(locations.contains("Library/Developer/Xcode/iOS DeviceSupport"));
        QVERIFY(locations.contains("Music"));
        QCOMPARE(Core::allowedRoots(), (QList<FilePath>{"/opt/homebrew/var", "/usr/local/var"}));
    }

    // The expected value is the answer of isSafeToClean, which is stricter than
    // liesInAllowedPlace. Refusing rows name either a protected folder itself, something directly
    // in home, a path that leaves home, a missing path, or one whose meaning depends on a link.
    void guard_data() {
        QTest::addColumn<QByteArray>("path"); // relative to the home folder unless absolute
        QTest::addColumn<bool>("safe");

        QTest::newRow("cache inside Library/Caches") << QByteArray("Library/Caches/com.x") << true;
        QTest::newRow("trailing slash") << QByteArray("Library/Caches/com.x/") << true;
        QTest::newRow("doubled slashes and dots") << QByteArray("Library//Caches/./com.x") << true;
        QTest::newRow("dot-dot staying inside")
            << QByteArray("Library/Caches/com.y/../com.x") << true;
        // A lone 0xE9 byte is not valid UTF-8. Paths must travel as raw bytes, since a round trip
        // through QString would change the name and miss the folder.
        QTest::newRow("not UTF-8") << QByteArray("Library/Caches/caf\xe9") << true;
        QTest::newRow("Downloads item") << QByteArray("Downloads/a.dmg") << true;
        QTest::newRow("directly in home") << QByteArray("Projects") << false;
        QTest::newRow("home itself") << QByteArray("") << false;
        QTest::newRow("protected Library/Caches") << QByteArray("Library/Caches") << false;
        QTest::newRow("protected with slash") << QByteArray("Library/Caches/") << false;
        // Resolves to Library/Caches, so the protected list has to be compared with the resolved
        // path and not with the text as given.
        QTest::newRow("protected via dot-dot") << QByteArray("Library/Caches/com.x/..") << false;
        QTest::newRow("protected Downloads") << QByteArray("Downloads") << false;
        QTest::newRow("protected DerivedData")
            << QByteArray("Library/Developer/Xcode/DerivedData") << false;
        QTest::newRow("missing path") << QByteArray("Library/Caches/missing") << false;
        // The first ".." returns to home and the second leaves it, ending at outside/a/b beside
        // the home. That folder exists, so the refusal cannot come from a missing path.
        QTest::newRow("dot-dot leaving home") << QByteArray("Library/../../outside/a/b") << false;
        // A bare startsWith on the home path would accept this one; the comparison has to end at a
        // path separator.
        QTest::newRow("sibling sharing the home prefix") << QByteArray("../homework/a/b") << false;
        QTest::newRow("dot-dot out of a link")
            << QByteArray("Library/Caches/link/../com.x") << false;
        QTest::newRow("dot-dot above the root") << QByteArray("/../tmp/a/b") << false;
        QTest::newRow("relative path") << QByteArray("relative/a/b") << false;
    }

    void guard() {
        QFETCH(QByteArray, path);
        QFETCH(bool, safe);
        QVERIFY(Fixture::makeDir(at("Library/Caches/com.x")));
        QVERIFY(Fixture::makeDir(at("Library/Caches/com.y")));
        QVERIFY(Fixture::makeDir(at("Library/Caches/caf\xe9")));
        QVERIFY(Fixture::makeDir(at("Library/Developer/Xcode/DerivedData")));
        QVERIFY(Fixture::makeFile(at("Downloads/a.dmg"), 10));
        QVERIFY(Fixture::makeDir(at("Projects")));
        QVERIFY(Fixture::makeDir(root() + "/outside/a/b"));
        QVERIFY(Fixture::makeDir(root() + "/homework/a/b"));
        // The link's target has a "com.x" beside it, so a textual ".." would find a real path.
        QVERIFY(Fixture::makeDir(root() + "/target/inner"));
        // Resolved by the kernel, link/../com.x means target/com.x, while cancelling the text
        // gives Library/Caches/com.x. Both exist, so only noticing the link leads to a refusal.
        QVERIFY(Fixture::makeDir(root() + "/target/com.x"));
        QVERIFY(Fixture::makeSymlink(root() + "/target/inner", at("Library/Caches/link")));

        // Absolute paths and the "relative" row go in unchanged, an empty path stands for home
        // itself, and everything else is placed under home.
        const FilePath full = path.startsWith('/') || path.startsWith("relative")
                                  ? path
                                  : (path.isEmpty() ? home() : at(path));
        QCOMPARE(Core::isSafeToClean(full, context()), safe);
        // Clean time asks the same guard: what the scan may offer, a clean may reach, and a ".."
        // out of a link is refused there too, though the text would land on a real item.
        if (safe)
            QVERIFY(Core::liesInAllowedPlace(full, context()));
        // Matches just the row that steps out of the link. Other refused rows make no claim about
        // liesInAllowedPlace, because a path can be refused at scan time for reasons that are not
        // about its place.
        if (path.contains("link/..")) {
            QVERIFY(!Core::liesInAllowedPlace(full, context()));
            QCOMPARE(locateItem(full, context()).status, ItemLocation::Status::outside);
        }
    }

    void guardRefusesWhatAnotherUserOwns() {
        if (!Fixture::isRoot())
            QSKIP("changing an owner needs root");
        QVERIFY(Fixture::makeFile(at("Library/Logs/other.log"), 10));
        // Accepted first, so the refusal below can only come from the change of owner.
        QVERIFY(Core::isSafeToClean(at("Library/Logs/other.log"), context()));
        QCOMPARE(::lchown(at("Library/Logs/other.log").constData(), 65534, 65534), 0);
        QVERIFY(!Core::isSafeToClean(at("Library/Logs/other.log"), context()));
    }

    // Each scan carries its own home and environment: two homes, one with its cache folder
    // moved, scanned and guarded side by side in one process, neither leaking into the other.
    void twoHomesSideBySide() {
        const FilePath other = root() + "/other";
        const auto remove = qScopeGuard([&] { Fixture::removeTree(other); });
        const Core::ScanContext first = context();
        const Core::ScanContext second(other, {{"XDG_CACHE_HOME", other + "/var/cache"}});
        // Both homes get the same files, including both candidate cache folders, so any difference
        // in the results comes from the context alone.
        for (const FilePath& home : {home(), other}) {
            QVERIFY(Fixture::makeFile(home + "/.cache/pip/blob", 2 * MiB));
            QVERIFY(Fixture::makeFile(home + "/var/cache/pip/blob", 2 * MiB));
            QVERIFY(Fixture::makeDir(home + "/Library/Caches/com.x"));
        }

        const auto urls = [](const QList<ScanItem>& items) {
            QList<FilePath> found;
            for (const ScanItem& item : items)
                found.append(item.url);
            return found;
        };
        QCOMPARE(urls(Rules::items(ScanUnit::devCaches, first)),
                 QList<FilePath>{home() + "/.cache/pip"});
        QCOMPARE(urls(Rules::items(ScanUnit::devCaches, second)),
                 QList<FilePath>{other + "/var/cache/pip"});
        // The first home is asked again after the second, which would expose a path remembered
        // from the previous call.
        QCOMPARE(urls(Rules::items(ScanUnit::devCaches, first)),
                 QList<FilePath>{home() + "/.cache/pip"});

        // Each guard admits its own home's items and nothing of the other home.
        QVERIFY(Core::isSafeToClean(home() + "/Library/Caches/com.x", first));
        QVERIFY(!Core::isSafeToClean(home() + "/Library/Caches/com.x", second));
        QVERIFY(Core::isSafeToClean(other + "/Library/Caches/com.x", second));
        QVERIFY(!Core::isSafeToClean(other + "/Library/Caches/com.x", first));
        // The moved cache folder is guarded only where it is the cache folder.
        QVERIFY(Core::isSafeToClean(home() + "/var/cache", first));
        // XDG_CACHE_HOME makes var/cache the cache root of the second context, so it is refused as
        // a whole, as Library/Caches is, although the pip folder inside it is offered above.
        QVERIFY(!Core::isSafeToClean(other + "/var/cache", second));
        QVERIFY(!Core::liesInAllowedPlace(other + "/var/cache", second));
        QVERIFY(Core::liesInAllowedPlace(home() + "/var/cache", first));
    }

    void guardJudgesALinkByItself() {
        // A link the user owns may go, whoever owns what it points at.
        FilePath target = "/etc/passwd";
        // For an ordinary user /etc/passwd already belongs to someone else. Root owns that file,
        // so root needs a target given away to another id, or the test would prove nothing.
        if (Fixture::isRoot()) {
            target = root() + "/foreign";
            QVERIFY(Fixture::makeFile(target, 1));
            QCOMPARE(::lchown(target.constData(), 65534, 65534), 0);
        }
        QVERIFY(Fixture::makeSymlink(target, at("Library/Caches/link")));
        QVERIFY(Core::isSafeToClean(at("Library/Caches/link"), context()));
    }

    void topLevelItemsMakesMeasuredItemsInListingOrder() {
        const FilePath folder = at("Library/Caches");
        QVERIFY(Fixture::makeFile(folder + "/big/blob", 2 * MiB));
        QVERIFY(Fixture::makeFile(folder + "/small/blob", 100 * 1024));
        // Well above the 1 MiB minimum, like "refused" below, so size cannot be what keeps either
        // out of the result. Only "small", at 100 KiB, falls to the minimum.
        QVERIFY(Fixture::makeFile(folder + "/.DS_Store", 3 * MiB));
        QVERIFY(Fixture::makeFile(folder + "/refused", 3 * MiB));
        QVERIFY(Fixture::makeFile(folder + "/file.bin", 2 * MiB));
        // The whole tree first, then the blob: the other way round would overwrite the later date.
        // The item must report 1,650,000,000, the newest date inside, and not the folder's own
        // 1,600,000,000.
        QVERIFY(Fixture::setModifiedTree(folder + "/big", 1'600'000'000));
        QVERIFY(Fixture::setModified(folder + "/big/blob", 1'650'000'000));
        QVERIFY(Fixture::setModified(folder + "/file.bin", 1'610'000'000));

        QList<FilePath> asked;
        const QList<ScanItem> items = Rules::topLevelItems(
            folder, CleanupCategory::appCaches, MiB,
            [&](const FilePath& child) -> std::optional<Rules::Classification> {
                // Records each path offered for classification, which shows that .DS_Store is
                // skipped before the callback and not merely refused by it.
                asked.append(child);
                if (child.endsWith("/refused"))
                    return std::nullopt;
                return Rules::Classification{Risk::review, QStringLiteral("note")};
            });

        QVERIFY(!asked.contains(folder + "/.DS_Store"));
        QList<FilePath> expected;
        // The file system decides the order of a listing, so the expected order is taken from
        // listFolder instead of being written down.
        for (const Rules::ListedEntry& entry : Rules::listFolder(folder)) {
            if (entry.name == "big" || entry.name == "file.bin")
                expected.append(entry.path);
        }
        QList<FilePath> got;
        for (const ScanItem& item : items)
            got.append(item.url);
        QCOMPARE(got, expected);

        for (const ScanItem& item : items) {
            QCOMPARE(item.category, CleanupCategory::appCaches);
            QCOMPARE(item.risk, Risk::review);
            QCOMPARE(item.note, QStringLiteral("note"));
            QCOMPARE(item.kind, ScanItem::Kind::path);
            QCOMPARE(item.size, Fixture::duBytes(item.url));
        }
        // Looked up by path because its position depends on that same listing order.
        const ScanItem& big = items.at(got.indexOf(folder + "/big"));
        QCOMPARE(big.displayName, QStringLiteral("big"));
        QCOMPARE(big.modified, std::optional<Timestamp>(1'650'000'000));
    }

    void topLevelItemsFallsBackToTheOwnDate() {
        // Every date inside at the epoch: the measurement has none, the child's own time stands in.
        const FilePath folder = at("Library/Caches");
        QVERIFY(Fixture::makeFile(folder + "/old/blob", 2 * MiB));
        QVERIFY(Fixture::setModifiedTree(folder + "/old", 0));
        const QList<ScanItem> items =
            Rules::topLevelItems(folder, CleanupCategory::appCaches, MiB, [](const FilePath&) {
                return Rules::Classification{Risk::safe, QStringLiteral("n")};
            });
        QCOMPARE(items.size(), 1);
        // Zero is a real date here and differs from an empty optional, so code that treats 0 as
        // "no date" would fail.
        QCOMPARE(items.first().modified, std::optional<Timestamp>(0));
    }

    void topLevelItemsStopsWhenCancelled() {
        QVERIFY(Fixture::makeFile(at("Library/Caches/a/blob"), 2 * MiB));
        std::stop_source stop;
        stop.request_stop();
        // topLevelItems takes no stop token; it sees the stop through this scope, which must stay
        // alive during the call.
        CancellationScope scope(stop.get_token());
        int asked = 0;
        const QList<ScanItem> items = Rules::topLevelItems(
            at("Library/Caches"), CleanupCategory::appCaches, 0, [&](const FilePath&) {
                ++asked;
                return Rules::Classification{};
            });
        QVERIFY(items.isEmpty());
        QCOMPARE(asked, 0);
    }

    void listFolderIncludesHiddenEntriesAndTellsKinds() {
        QVERIFY(Fixture::makeDir(at("f/sub")));
        QVERIFY(Fixture::makeFile(at("f/.hidden"), 1));
        QVERIFY(Fixture::makeFile(at("f/caf\xe9"), 1));
        QVERIFY(Fixture::makeSymlink(at("f/sub"), at("f/link")));

        // QMap sorts its keys, so the names compare in a fixed order whatever order the folder
        // lists them in.
        QMap<QByteArray, Rules::ListedEntry> byName;
        for (const Rules::ListedEntry& entry : Rules::listFolder(at("f")))
            byName.insert(entry.name, entry);
        QCOMPARE(byName.keys(), (QList<QByteArray>{".hidden", "caf\xe9", "link", "sub"}));
        QCOMPARE(byName["caf\xe9"].path, at("f/caf\xe9"));
        QVERIFY(byName["sub"].isDirectory && !byName["sub"].isSymbolicLink);
        // The link points at a directory yet is not reported as one, so a rule that descends into
        // directories does not follow it.
        QVERIFY(!byName["link"].isDirectory && byName["link"].isSymbolicLink);
        QVERIFY(!byName[".hidden"].isDirectory && !byName[".hidden"].isSymbolicLink);

        QVERIFY(Rules::listFolder(at("missing")).isEmpty());
        // A path that is a plain file gives an empty list, just like a missing one; callers cannot
        // tell these from an empty folder.
        QVERIFY(Rules::listFolder(at("f/.hidden")).isEmpty());
    }

    void listFolderOfAnUnreadableFolderIsEmpty() {
        if (Fixture::isRoot())
            QSKIP("root reads every folder");
        QVERIFY(Fixture::makeFile(at("locked/a"), 1));
        QCOMPARE(::chmod(at("locked").constData(), 0), 0);
        // Kept in a variable so that the mode is restored before any check can return. A folder
        // left at mode 0 could not be emptied by the next reset.
        const bool empty = Rules::listFolder(at("locked")).isEmpty();
        ::chmod(at("locked").constData(), 0755);
        QVERIFY(empty);
    }

    void folderExistsAndDatesDoNotFollowLinks() {
        QVERIFY(Fixture::makeDir(at("real")));
        QVERIFY(Fixture::makeFile(at("file"), 1));
        QVERIFY(Fixture::makeSymlink(at("real"), at("link")));
        QVERIFY(Rules::folderExists(at("real")));
        QVERIFY(!Rules::folderExists(at("link")));
        QVERIFY(!Rules::folderExists(at("file")));
        QVERIFY(!Rules::folderExists(at("missing")));

        QVERIFY(Fixture::setModified(at("real"), 1'000'000'000));
        // The link is dated after its target: had the call followed the link, "real" would now
        // hold 1,200,000,000 and the check on it below would fail.
        QVERIFY(Fixture::setModified(at("link"), 1'200'000'000));
        QCOMPARE(Rules::modificationDate(at("link")), std::optional<Timestamp>(1'200'000'000));
        QCOMPARE(Rules::modificationDate(at("real")), std::optional<Timestamp>(1'000'000'000));
        QCOMPARE(Rules::modificationDate(at("missing")), std::nullopt);
    }

    void runToolReadsStdoutOnly() {
        const FilePath tool = root() + "/tool.sh";
        // printf repeats its format for each argument, so every argument appears between "out:"
        // and "|". The last byte, octal 377, is invalid UTF-8 and must arrive as U+FFFD, while
        // "err" goes to stderr and must not appear.
        QVERIFY(!Fixture::writeScript(
                     tool, "printf 'out:%s|' \"$@\"; echo err >&2; printf '\\377'; exit 3")
                     .isEmpty());
        // The second argument is full of shell syntax; it comes back untouched only if the
        // arguments reach the tool without passing through a shell.
        const auto result = Tools::runTool(context(), QFile::decodeName(tool),
                                           {QStringLiteral("a b"), QStringLiteral("$HOME;*")});
        QVERIFY(result);
        // A non-zero exit is still a result with its output; an empty result is kept for tools
        // that could not start or were stopped.
        QCOMPARE(result->status, 3);
        QCOMPARE(result->output, QStringLiteral("out:a b|out:$HOME;*|\uFFFD"));
    }

    // The tool sees the environment the context was made with, not this process's as it is now.
    void runToolGivesTheToolTheContextsEnvironment() {
        const FilePath tool = root() + "/env.sh";
        QVERIFY(!Fixture::writeScript(tool, "printf '%s|%s' \"$HALCYRA_PROBE\" \"$HALCYRA_OTHER\"")
                     .isEmpty());
        // Set in this process but not in the map given to the context, so the script must print
        // nothing after the bar.
        qputenv("HALCYRA_OTHER", "process");
        const auto unset = qScopeGuard([] { qunsetenv("HALCYRA_OTHER"); });
        const auto result =
            Tools::runTool(context({{"HALCYRA_PROBE", "context"}}), QFile::decodeName(tool), {});
        QVERIFY(result);
        QCOMPARE(result->output, QStringLiteral("context|"));
    }

    void runToolReadsLargeOutputToTheEnd() {
        const FilePath tool = root() + "/chatty.sh";
        // Far more than a pipe holds: the tool blocks on writing unless its output is drained
        // while it runs, so waiting for the exit first would hang.
        QVERIFY(!Fixture::writeScript(tool, "head -c 3000000 /dev/zero | tr '\\0' x; echo end")
                     .isEmpty());
        const auto result = Tools::runTool(context(), QFile::decodeName(tool), {});
        QVERIFY(result);
        QCOMPARE(result->status, 0);
        // 3,000,000 characters from head and tr, plus the four of "end" and its newline.
        QCOMPARE(result->output.size(), 3'000'004);
        QVERIFY(result->output.endsWith(QStringLiteral("xend\n")));
    }

    void runToolFailsWhenTheToolCannotStart() {
        QVERIFY(!Tools::runTool(context(), QFile::decodeName(root() + "/missing-tool"), {}));
        QVERIFY(Fixture::writeFile(root() + "/not-executable", "echo hi\n"));
        QVERIFY(!Tools::runTool(context(), QFile::decodeName(root() + "/not-executable"), {}));
    }

    // A stop ends a running tool, which is gone (killed and reaped) when runTool returns; after
    // the stop no tool is started at all.
    void runToolStopsAHangingToolWhenCancelled_data() {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("stopped while it runs") << true;
        QTest::newRow("stopped before it starts") << false;
    }
    void runToolStopsAHangingToolWhenCancelled() {
        QFETCH(bool, whileRunning);
        const FilePath tool = root() + "/hang.sh";
        const QString pidFile = QFile::decodeName(root() + "/hang.pid");
        // The row that never starts the tool expects no pid file, so one left by an earlier row
        // must not survive.
        QFile::remove(pidFile);
        // The pid is written to a temporary name and then renamed, so whoever sees the file finds
        // it complete. The exec lets sleep take over the shell's pid, so the recorded number is
        // the process that has to be gone.
        QVERIFY(!Fixture::writeScript(tool, "echo $$ > \"$0.tmp\"; mv \"$0.tmp\" \"" +
                                                QFile::encodeName(pidFile) +
                                                "\"; echo started; exec sleep 600")
                     .isEmpty());
        std::stop_source stop;
        CancellationScope scope(stop.get_token());
        if (!whileRunning)
            stop.request_stop();
        // runTool blocks this thread, so the stop has to come from another one, once the pid file
        // proves that the tool is running. Declared after the objects it refers to, the thread is
        // joined before they are destroyed.
        std::jthread canceller([&stop, &pidFile](std::stop_token done) {
            while (!done.stop_requested() && !QFile::exists(pidFile))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stop.request_stop();
        });
        QVERIFY(!Tools::runTool(context(), QFile::decodeName(tool), {}));
        // Ends the polling loop if the pid file never appeared; otherwise the join at the end of
        // the test would wait forever.
        canceller.request_stop();
        QFile started(pidFile);
        QCOMPARE(started.exists(), whileRunning);
        if (whileRunning) {
            QVERIFY(started.open(QIODevice::ReadOnly));
            const pid_t pid = started.readAll().trimmed().toInt();
            QVERIFY(pid > 0);
            // Signal 0 delivers nothing and only asks whether the process exists. A killed child
            // that was not yet waited for would still be found, so ESRCH shows that it was reaped
            // as well.
            QCOMPARE(::kill(pid, 0), -1);
            QCOMPARE(errno, ESRCH);
        }
    }

    // Rules measure and list folder after folder; once the scan is stopped, each of those calls
    // ends before it reads anything, so an aborted unit keeps no core busy.
    void walksAndListingsEndAtOnceAfterAStop_data() {
        QTest::addColumn<bool>("listing");
        QTest::newRow("measuring a folder") << false;
        QTest::newRow("listing a folder") << true;
    }
    void walksAndListingsEndAtOnceAfterAStop() {
        QFETCH(bool, listing);
        const FilePath folder = at("many");
        for (int i = 0; i < 300; ++i)
            QVERIFY(Fixture::makeFile(folder + "/f" + QByteArray::number(i), 4096));
        // Both cases come down to one number: the count of entries for a listing, the bytes for a
        // measurement.
        const auto read = [&] {
            return listing ? qint64(Rules::listFolder(folder).size())
                           : DiskSizer::measure(folder).bytes;
        };
        // Read once before the stop, so that the zero below is known to come from the stop and not
        // from an empty or unreadable folder.
        QVERIFY(read() >= 300);
        std::stop_source stop;
        stop.request_stop();
        CancellationScope scope(stop.get_token());
        QCOMPARE(read(), qint64(0));
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RuleToolkitTest)
#include "tst_rule_toolkit.moc"
