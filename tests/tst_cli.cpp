#include "cli/scan_output.h"
#include "core/byte_text.h"
#include "model/app_model.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

// The terminal front end, run as a user would run it.
class CliTest : public QObject {
    Q_OBJECT
    QString binary_;

    struct Run {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run finish(QProcess& p) {
        p.closeWriteChannel();
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    Run run(const QStringList& args, const QProcessEnvironment& env = {}) {
        QProcess p;
        if (!env.isEmpty())
            p.setProcessEnvironment(env);
        p.start(binary_, args);
        return finish(p);
    }

    // A home folder for `clean`: two safe application caches, one system cache (review), an
    // optional oversized log, a folder of the user's own, and a Trash of its own beside it.
    // The canary folder lies next to the home and must never change.
    struct Home {
        QTemporaryDir dir;
        FilePath root;
        FilePath home;
        FilePath data;
        FilePath canary;
        QProcessEnvironment env;

        explicit Home(bool withLog = false) {
            root = QFile::encodeName(dir.path());
            home = root + "/home";
            data = home + "/.local/share"; // XDG_DATA_HOME outside the home would be dropped
            canary = root + "/canary";
            const FilePath caches = home + "/Library/Caches";
            Fixture::makeFile(caches + "/com.example.big/blob", 12 << 20);
            Fixture::makeFile(caches + "/com.example.other/blob", 11 << 20);
            Fixture::makeFile(caches + "/com.apple.photos/blob", 11 << 20);
            if (withLog)
                Fixture::makeFile(home + "/Library/Logs/build.log", (50 << 20) + 8192);
            Fixture::writeFile(home + "/Documents/notes.txt", "mine");
            Fixture::writeFile(canary + "/keep.txt", "canary");
            Fixture::makeDir(data);
            env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(data));
        }
        QString path(const QByteArray& relative = {}) const {
            return QFile::decodeName(relative.isEmpty() ? home : home + '/' + relative);
        }
        bool exists(const QByteArray& relative) const { return QFileInfo::exists(path(relative)); }
        QStringList trashed() const {
            return QDir(QFile::decodeName(data + "/Trash/files"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        }
    };

    static bool sanitizerSpoke(const QByteArray& err) {
        return err.contains("Sanitizer") || err.contains("runtime error") || err.contains("malloc");
    }

    // Whether the process catches SIGINT yet (its handler is installed).
    static bool catchesInterrupt(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGINT - 1));
        }
        return false;
    }

    // The names below `folder` through which the process holds something open.
    static QSet<QByteArray> openBelow(qint64 pid, const QByteArray& folder) {
        QSet<QByteArray> names;
        const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd/";
        const QStringList entries =
            QDir(QString::fromLatin1(fds))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
        for (const QString& fd : entries) {
            char target[4096];
            const ssize_t length =
                ::readlink((fds + fd.toLatin1()).constData(), target, sizeof target);
            const QByteArray path(target, std::max<ssize_t>(length, 0));
            if (path.startsWith(folder + '/'))
                names.insert(path.mid(folder.size() + 1).split('/').first());
        }
        return names;
    }

    static bool running(QProcess& p) {
        p.waitForFinished(0);
        return p.state() != QProcess::NotRunning;
    }

    // Stops the process and returns once it really stands still.
    static void freeze(qint64 pid) {
        ::kill(pid, SIGSTOP);
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        for (;;) {
            QFile file(stat);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QByteArray text = file.readAll();
            const qsizetype close = text.lastIndexOf(')');
            if (close < 0 || text.mid(close + 2, 1) != "T")
                continue;
            return;
        }
    }

private slots:
    void initTestCase() {
        binary_ = qEnvironmentVariable("HALCYRA_BINARY");
        if (binary_.isEmpty() || !QFile::exists(binary_))
            QSKIP("HALCYRA_BINARY does not name the built halcyra");
    }

    void badArgumentsPrintOneUsageLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown command") << QStringList{"sweep"};
        QTest::newRow("unknown option") << QStringList{"scan", "--fast"};
        QTest::newRow("missing value") << QStringList{"scan", "--csv"};
        QTest::newRow("two stdout formats") << QStringList{"scan", "--json", "--csv", "-"};
        QTest::newRow("clean: unknown option") << QStringList{"clean", "--force", "--yes"};
        QTest::newRow("clean: missing path") << QStringList{"clean", "--yes", "--path"};
        QTest::newRow("clean: unknown category")
            << QStringList{"clean", "--category", "bogusCache", "--yes"};
    }
    void badArgumentsPrintOneUsageLine() {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.count('\n'), 1);
        const QByteArray command = args.first() == "clean" ? "clean" : "scan";
        QVERIFY(r.err.contains("usage: halcyra " + command));
        QVERIFY(r.out.isEmpty());
    }

    void helpAndVersion() {
        QCOMPARE(run({"--version"}).code, 0);
        QVERIFY(run({"--version"}).out.startsWith("halcyra "));
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("usage: halcyra scan"));
        QVERIFY(help.out.contains("usage: halcyra clean"));
        const Run scan = run({"scan", "--help"});
        QCOMPARE(scan.code, 0);
        QVERIFY(scan.out.contains("--home DIR"));
        const Run clean = run({"clean", "--help"});
        QCOMPARE(clean.code, 0);
        for (const char* option : {"--category RAW", "--path PATH", "--delete", "--empty-logs",
                                   "--dry-run", "--yes", "nodeModules"})
            QVERIFY2(clean.out.contains(option), option);
    }

    void missingHomeIsAClearError_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("scan") << QStringList{"scan", "--home", "/nonexistent/halcyra-home"};
        QTest::newRow("clean") << QStringList{"clean", "--yes", "--home",
                                              "/nonexistent/halcyra-home"};
    }
    void missingHomeIsAClearError() {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("is not a folder"));
    }

    // Paths are bytes: a home folder whose name is not UTF-8 is scanned and cleaned by it.
    void homeFolderIsTakenByItsBytes_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("scan") << QByteArray("scan");
        QTest::newRow("clean") << QByteArray("clean --delete --yes");
    }
    void homeFolderIsTakenByItsBytes() {
        QFETCH(QByteArray, command);
        QTemporaryDir dir;
        const FilePath home = QFile::encodeName(dir.path()) + "/h\xff";
        const auto remove = qScopeGuard([&] { Fixture::removeTree(home); });
        QVERIFY(Fixture::makeFile(home + "/Library/Caches/com.example.big/blob", 12 << 20));
        // QProcess passes its arguments as text, which cannot carry the byte: the shell can.
        QProcess p;
        p.start(QStringLiteral("/bin/sh"),
                {"-c", "exec \"$0\" " + command + " --home \"$1$(printf '\\377')\"", binary_,
                 dir.path() + QStringLiteral("/h")});
        const Run r = finish(p);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QVERIFY(r.out.contains("/h\xef\xbf\xbd/Library/Caches/com.example.big"));
        const FilePath item = home + "/Library/Caches/com.example.big";
        QCOMPARE(::access(item.constData(), F_OK) == 0, command == "scan");
    }

    void scanPrintsTableJsonAndCsv() {
        QTemporaryDir home;
        const FilePath h = QFile::encodeName(home.path());
        // A 12 MiB cache: an item of the application-caches rule.
        QVERIFY(Fixture::makeFile(h + "/Library/Caches/com.example.big/blob", 12 << 20));

        const Run table = run({"scan", "--home", home.path()});
        QCOMPARE(table.code, 0);
        QVERIFY(table.err.isEmpty()); // no terminal: no progress
        QVERIFY(table.out.startsWith("      SIZE  RISK"));
        QVERIFY(table.out.contains("Total: "));

        const Run json = run({"scan", "--home", home.path(), "--json"});
        QCOMPARE(json.code, 0);
        for (const QByteArray& line : json.out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error{};
            const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            for (const char* key : {"category", "risk", "bytes", "modified", "path", "displayName",
                                    "note", "selected"})
                QVERIFY2(object.contains(QLatin1String(key)), key);
        }

        const Run csv = run({"scan", "--home", home.path(), "--csv", "-"});
        QCOMPARE(csv.code, 0);
        QVERIFY(
            csv.out.startsWith("category,risk,selected,size_bytes,size,last_modified,path,note\n"));
        QCOMPARE(csv.out.count('\n'), json.out.count('\n') + 1);
    }

    // The caller's XDG folders belong to the caller's home: one outside the scanned home must
    // not hide that home's own cache folder (nor send the rules elsewhere).
    void otherHomeUsesItsOwnCacheFolder() {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const FilePath h = QFile::encodeName(home.path());
        QVERIFY(Fixture::makeFile(h + "/.cache/pip/http/blob", 2 << 20));
        QVERIFY(Fixture::makeFile(h + "/var/cache/pip/blob", 2 << 20));
        const auto pipPath = [this](const QProcessEnvironment& env, const QString& home) {
            const Run r = run({"scan", "--home", home, "--json"}, env);
            for (const QByteArray& line : r.out.split('\n')) {
                const QJsonObject object = QJsonDocument::fromJson(line).object();
                if (object.value(QLatin1String("displayName")).toString() ==
                    QLatin1String("pip cache"))
                    return object.value(QLatin1String("path")).toString();
            }
            return QString();
        };
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), elsewhere.path());
        QCOMPARE(pipPath(env, home.path()), home.path() + QStringLiteral("/.cache/pip"));
        // One inside the scanned home is the home's own setting and stays.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/var/cache"));
        QCOMPARE(pipPath(env, home.path()), home.path() + QStringLiteral("/var/cache/pip"));
    }

    // Likewise a tool's folder: the caller's pyenv must not decide what the scanned home's
    // pyenv still uses.
    void otherHomeUsesItsOwnToolFolders() {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const FilePath h = QFile::encodeName(home.path());
        const FilePath e = QFile::encodeName(elsewhere.path());
        QVERIFY(Fixture::makeFile(h + "/.pyenv/versions/3.9.18/bin/python", 11 << 20));
        QVERIFY(Fixture::writeFile(h + "/.pyenv/version", "3.12.1\n"));
        QVERIFY(Fixture::makeFile(e + "/versions/3.12.1/bin/python", 11 << 20));
        QVERIFY(Fixture::writeFile(e + "/version", "3.9.18\n"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYENV_ROOT"), elsewhere.path());
        const Run r = run({"scan", "--home", home.path(), "--json"}, env);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("\"pyenv 3.9.18\""), r.out.constData());
        QVERIFY(!r.out.contains("3.12.1"));
    }

    // Ctrl+C (or a TERM) at any moment of a scan, `clean`'s scan too, ends it with 130 and
    // well-formed output; the units still winding down never trouble the exit (under the
    // sanitizers: no report).
    void interruptedScanExitsCleanly_data() {
        QTest::addColumn<int>("projectsIn");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QStringList>("command");
        const QStringList scan{"scan"};
        QTest::newRow("before the scan starts") << 0 << SIGINT << scan;
        QTest::newRow("at the first project") << 1 << SIGINT << scan;
        QTest::newRow("ten projects in") << 10 << SIGINT << scan;
        QTest::newRow("terminated ten projects in") << 10 << SIGTERM << scan;
        QTest::newRow("clean, ten projects in") << 10 << SIGINT << QStringList{"clean", "--yes"};
        QTest::newRow("json, ten projects in") << 10 << SIGINT << QStringList{"scan", "--json"};
        QTest::newRow("csv, ten projects in") << 10 << SIGINT << QStringList{"scan", "--csv", "-"};
    }
    void interruptedScanExitsCleanly() {
        QFETCH(int, projectsIn);
        QFETCH(int, signalNumber);
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        const FilePath home = QFile::encodeName(dir.path());
        for (int project = 0; project < 40; ++project) {
            const FilePath root = home + "/Projects/p" + QByteArray::number(project);
            QVERIFY(Fixture::writeFile(root + "/package.json", "{}"));
            for (int module = 0; module < 25; ++module) {
                const FilePath folder = root + "/src/module" + QByteArray::number(module);
                for (int file = 0; file < 25; ++file)
                    QVERIFY(Fixture::makeFile(folder + "/f" + QByteArray::number(file) + ".js"));
            }
        }

        // Workers left running into the process's exit crashed it only now and then: a few
        // interrupts per moment.
        for (int attempt = 0; attempt < 6; ++attempt) {
            QProcess p;
            p.start(binary_, command + QStringList{"--home", dir.path()});
            QVERIFY(p.waitForStarted());
            const qint64 pid = p.processId();
            // Freeze the process the moment it is found where the row wants it (its handler in
            // place, or this many projects walked into), so that moment is the one the interrupt
            // meets.
            QSet<QByteArray> walked;
            while (running(p)) {
                if (projectsIn == 0
                        ? catchesInterrupt(pid)
                        : (walked += openBelow(pid, home + "/Projects")).size() >= projectsIn)
                    break;
            }
            QVERIFY2(running(p), "the scan ended before the moment came");
            freeze(pid);
            ::kill(pid, signalNumber);
            ::kill(pid, SIGCONT);
            const Run r = finish(p);
            QVERIFY2(!sanitizerSpoke(r.err), r.err.constData());
            QCOMPARE(r.code, 130);
            if (command.first() == QLatin1String("clean")) {
                QCOMPARE(r.err, QByteArray("Scan stopped \u2014 nothing was cleaned.\n"));
                QVERIFY(r.out.isEmpty());
                continue;
            }
            // What was found so far is reported, and said to be incomplete.
            QVERIFY2(r.err.startsWith("The scan was stopped before it finished \u2014 these "
                                      "results are incomplete"),
                     r.err.constData());
            const QByteArray last = r.out.trimmed().split('\n').last();
            if (command.contains(QLatin1String("--json"))) {
                const QJsonObject object = QJsonDocument::fromJson(last).object();
                QCOMPARE(object.value(QLatin1String("incomplete")).toBool(), true);
                QVERIFY(object.value(QLatin1String("notScanned")).isArray());
            } else if (command.contains(QLatin1String("--csv"))) {
                QVERIFY2(last.startsWith(",,,,,,,\"The scan was stopped before it finished"),
                         last.constData());
            } else {
                QVERIFY(r.out.startsWith("      SIZE  RISK"));
            }
        }
    }

    // Everything `clean` refuses, it refuses before touching anything.
    void cleanRefusesAndChangesNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("no terminal without --yes") << QStringList{} << QByteArray("--yes");
        QTest::newRow("a folder holding items")
            << QStringList{"--yes", "--path", "%H/Library/Caches"}
            << QByteArray("/home/Library/Caches is not an item of this scan");
        QTest::newRow("a file inside an item")
            << QStringList{"--yes",  "--delete",
                           "--path", "%H/Library/Caches/com.example.big",
                           "--path", "%H/Library/Caches/com.example.big/blob"}
            << QByteArray("/home/Library/Caches/com.example.big/blob is not an item");
    }
    void cleanRefusesAndChangesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, named);
        Home h;
        const auto home = Fixture::treeDigest(h.home);
        args.replaceInStrings(QStringLiteral("%H"), h.path());
        const Run r = run(QStringList{"clean", "--home", h.path()} + args, h.env);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(named), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(Fixture::treeDigest(h.home), home);
        QVERIFY(h.trashed().isEmpty());
    }

    void cleanDryRunPrintsThePlanOnly() {
        Home h;
        const auto home = Fixture::treeDigest(h.home);
        const Run r = run({"clean", "--home", h.path(), "--dry-run"}, h.env);
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.isEmpty());
        const QList<QByteArray> lines = r.out.split('\n');
        QVERIFY(lines.first().startsWith("      SIZE  RISK"));
        // The window's default selection: the two safe caches, not the system one.
        QCOMPARE(r.out.count("/Library/Caches/com.example."), 2);
        QVERIFY(!r.out.contains("com.apple.photos"));
        QVERIFY(r.out.contains(" in 2 items\n"));
        QVERIFY(r.out.endsWith("Dry run \u2014 nothing was changed.\n"));
        QCOMPARE(Fixture::treeDigest(h.home), home);
    }

    void cleanActs_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<QByteArray>>("gone");
        QTest::addColumn<int>("trashed");
        QTest::addColumn<QByteArray>("emptied");
        QTest::addColumn<QString>("summary"); // a pattern; (B) stands for any size
        const QByteArray caches = "Library/Caches/";
        const QByteArray log = "Library/Logs/build.log";
        QTest::newRow("default selection to the Trash")
            << QStringList{"--yes"}
            << QList<QByteArray>{caches + "com.example.big", caches + "com.example.other"} << 2
            << QByteArray()
            << QStringLiteral("Moved 2 items (B) to the Trash. They can be restored from the "
                              "Trash; emptying the Trash frees the space.");
        QTest::newRow("a category deleted")
            << QStringList{"--category", "appCaches", "--delete", "--yes"}
            << QList<QByteArray>{caches + "com.example.big", caches + "com.example.other",
                                 caches + "com.apple.photos"}
            << 0 << QByteArray() << QStringLiteral("Deleted 3 items (B) permanently.");
        QTest::newRow("one path, trailing slash")
            << QStringList{"--path", "%H/Library/Caches/com.apple.photos/", "--delete", "--yes"}
            << QList<QByteArray>{caches + "com.apple.photos"} << 0 << QByteArray()
            << QStringLiteral("Deleted 1 item (B) permanently.");
        QTest::newRow("logs emptied in place")
            << QStringList{"--path", "%H/" + log, "--empty-logs", "--yes"} << QList<QByteArray>{}
            << 0 << log << QStringLiteral("Emptied 1 log (B).");
    }

    // The summary line is the pattern's words, with a byte count where it says (B).
    static bool endsWithSummary(const QByteArray& out, const QString& pattern) {
        QString expression = QRegularExpression::escape(pattern);
        expression.replace(QStringLiteral("\\(B\\)"), QStringLiteral("\\([0-9.]+ [kKMGT]?B\\)"));
        return QRegularExpression(QStringLiteral("\n") + expression + QStringLiteral("\n$"))
            .match(QString::fromUtf8(out))
            .hasMatch();
    }
    void cleanActs() {
        QFETCH(QStringList, args);
        QFETCH(QList<QByteArray>, gone);
        QFETCH(int, trashed);
        QFETCH(QByteArray, emptied);
        QFETCH(QString, summary);
        Home h(!emptied.isEmpty());
        const auto canary = Fixture::treeDigest(h.canary);
        const auto documents = Fixture::treeDigest(h.home + "/Documents");
        const QList<QByteArray> all{"Library/Caches/com.example.big",
                                    "Library/Caches/com.example.other",
                                    "Library/Caches/com.apple.photos"};
        args.replaceInStrings(QStringLiteral("%H"), h.path());
        const Run r = run(QStringList{"clean", "--home", h.path()} + args, h.env);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("      SIZE  RISK"));
        QVERIFY2(endsWithSummary(r.out, summary), r.out.constData());
        QVERIFY(!r.out.contains("Undo")); // the terminal has none
        for (const QByteArray& item : all)
            QVERIFY2(h.exists(item) != gone.contains(item), item.constData());
        QCOMPARE(h.trashed().size(), trashed);
        if (!emptied.isEmpty())
            QCOMPARE(QFileInfo(h.path(emptied)).size(), 0);
        QCOMPARE(Fixture::treeDigest(h.canary), canary);
        QCOMPARE(Fixture::treeDigest(h.home + "/Documents"), documents);
    }

    // Each failure is one "PATH: reason" line; the rest is cleaned and the exit status says 1.
    void cleanReportsEachFailure() {
        if (!Fixture::isRoot())
            QSKIP("mounting a tmpfs needs root");
        Home h;
        const FilePath mountPoint = h.home + "/Library/Caches/com.example.big/volume";
        QVERIFY(Fixture::makeDir(mountPoint));
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("tmpfs could not be mounted here");
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        const Run r = run({"clean", "--home", h.path(), "--delete", "--yes"}, h.env);
        QCOMPARE(r.code, 1);
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(h.home + "/Library/Caches/com.example.big: "),
                 r.err.constData());
        QVERIFY(lines.first().size() > h.home.size() + 32);
        QVERIFY2(endsWithSummary(r.out, QStringLiteral("1 of 2 items cleaned \u2014 1 could not "
                                                       "be, see the list. Deleted 1 item (B) "
                                                       "permanently.")),
                 r.out.constData());
        // The removal stops at the mount: the volume and the folder holding it stay.
        QVERIFY(h.exists("Library/Caches/com.example.big/volume"));
        QVERIFY(!h.exists("Library/Caches/com.example.other"));
    }

    // On a terminal, clean asks first and acts only on yes.
    void cleanAsksOnATerminal_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<int>("code");
        QTest::newRow("one item, yes")
            << QStringList{"--path", "%H/Library/Caches/com.example.big"} << QByteArray("y\n")
            << QByteArray("Move 1 item (%S) to the Trash? [y/N]") << 0;
        QTest::newRow("two items, no") << QStringList{"--delete"} << QByteArray("\n")
                                       << QByteArray("Delete 2 items (%S) permanently? [y/N]") << 1;
        // Emptying is no move to the Trash, and the question says so.
        QTest::newRow("a log emptied, no")
            << QStringList{"--path", "%H/Library/Logs/build.log", "--empty-logs"}
            << QByteArray("n\n") << QByteArray("Empty 1 log (%S)? [y/N]") << 1;
    }
    void cleanAsksOnATerminal() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, question);
        QFETCH(int, code);
        Home h(args.contains(QLatin1String("--empty-logs")));
        const auto home = Fixture::treeDigest(h.home);
        args.replaceInStrings(QStringLiteral("%H"), h.path());
        // The plan's size as the dry run totals it.
        const Run plan = run(QStringList{"clean", "--home", h.path(), "--dry-run"} + args, h.env);
        const int total = plan.out.indexOf("Total: ");
        QVERIFY(total >= 0);
        const QByteArray size =
            plan.out.mid(total + 7, plan.out.indexOf(" in ", total) - total - 7);

        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([&] { ::close(master); });
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        QProcess p;
        p.setProcessEnvironment(h.env);
        p.setStandardInputFile(QString::fromLocal8Bit(::ptsname(master)));
        p.start(binary_, QStringList{"clean", "--home", h.path()} + args);
        QVERIFY(p.waitForStarted());
        QCOMPARE(::write(master, answer.constData(), answer.size()), answer.size());
        const Run r = finish(p);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(question.replace("%S", size) + ' '), r.err.constData());
        if (code == 0) {
            QVERIFY(!h.exists("Library/Caches/com.example.big"));
            QCOMPARE(h.trashed().size(), 1);
        } else {
            QVERIFY(r.out.endsWith("Nothing was cleaned.\n"));
            QCOMPARE(Fixture::treeDigest(h.home), home);
        }
    }

    // Ctrl+C while cleaning: the current item finishes, the rest is left alone, and the clean
    // still ends with its summary.
    void interruptStopsTheCleanAfterTheCurrentItem() {
        QTemporaryDir dir;
        const FilePath home = QFile::encodeName(dir.path());
        const int itemCount = 8;
        // Many small files per item, so that each removal takes a moment.
        for (int item = 0; item < itemCount; ++item) {
            const FilePath folder =
                home + "/Library/Caches/com.example.c" + QByteArray::number(item);
            for (int file = 0; file < 2600; ++file)
                QVERIFY(Fixture::makeFile(folder + "/f" + QByteArray::number(file), 4096));
        }
        const auto left = [&] {
            return QDir(QFile::decodeName(home + "/Library/Caches"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .size();
        };
        QProcess p;
        p.start(binary_, {"clean", "--home", dir.path(), "--delete", "--yes"});
        QVERIFY(p.waitForStarted());
        while (running(p) && left() == itemCount) {
        }
        freeze(p.processId());
        const int leftAtInterrupt = left();
        ::kill(p.processId(), SIGINT);
        ::kill(p.processId(), SIGCONT);
        const Run r = finish(p);
        QVERIFY2(!sanitizerSpoke(r.err), r.err.constData());
        QVERIFY(leftAtInterrupt > 2);
        QCOMPARE(r.code, 130);
        // The item being removed, and at most the next one already under way, may still go.
        QVERIFY(left() >= leftAtInterrupt - 2);
        QVERIFY(r.err.startsWith("Stopped \u2014 "));
        QVERIFY(r.err.endsWith(" not attempted.\n"));
        const QRegularExpression summary(QStringLiteral(
            "\n[0-9] of 8 items cleaned \u2014 [0-9] not attempted\\. Deleted [0-9] items? "
            "\\([0-9.]+ [kKMGT]?B\\) permanently\\.\n$"));
        QVERIFY2(summary.match(QString::fromUtf8(r.out)).hasMatch(), r.out.constData());
    }

    // What the model does when asked to stop: the entries not yet attempted are untouched,
    // still listed and still selected, and the plan ends as usual.
    void stopPlanLeavesTheRestListedAndSelected() {
        QTemporaryDir dir;
        const FilePath home = QFile::encodeName(dir.path());
        QList<ScanItem> items;
        for (const char* name : {"a", "b", "c"}) {
            const FilePath path = home + "/Library/Caches/" + name;
            QVERIFY(Fixture::makeFile(path + "/blob", 8192));
            items.append(ScanItem(path, QString::fromLatin1(name), 8192, std::nullopt,
                                  CleanupCategory::appCaches, Risk::safe));
        }
        AppModel model(Core::ScanContext(home), items);
        model.selectSafe();
        model.setPermanentDelete(true);
        // Stopped while the first entry is under way: it finishes, nothing more starts.
        QSemaphore stopped;
        std::atomic<int> steps{0};
        model.setStepGate([&] {
            if (steps++ > 0)
                return;
            QMetaObject::invokeMethod(
                &model,
                [&] {
                    model.stopPlan();
                    stopped.release();
                },
                Qt::QueuedConnection);
            stopped.acquire();
        });
        QSignalSpy finished(&model, &AppModel::planFinished);
        model.clean();
        QVERIFY(finished.wait(30000));
        QCOMPARE(model.cleanDone(), 1);
        QCOMPARE(model.cleanTotal(), 3);
        QCOMPARE(model.phase(), AppModel::Phase::Finished);
        QCOMPARE(model.summary(), "1 of 3 items cleaned \u2014 2 not attempted. Deleted 1 item (" +
                                      byteText(8192) + ") permanently.");
        QVERIFY(model.failures().isEmpty());
        QCOMPARE(model.foundCount(), 2);
        QCOMPARE(model.selectedItems().size(), 2);
        for (const ScanItem& item : model.selectedItems())
            QVERIFY(QFileInfo::exists(QFile::decodeName(item.url + "/blob")));
        // The next plan runs whole again.
        QObject::disconnect(&model, &AppModel::cleanDoneChanged, &model, nullptr);
        model.setPermanentDelete(true);
        model.clean();
        QVERIFY(finished.wait(30000));
        QCOMPARE(model.cleanDone(), 2);
        QCOMPARE(model.foundCount(), 0);
    }

    void terminalTextKeepsOneLinePerName() {
        QCOMPARE(terminalText("/h/a\nb\tc"), QStringLiteral("/h/a\\nb\\tc"));
        QCOMPARE(terminalText("/h/\xff"), QString::fromUtf8("/h/\xef\xbf\xbd"));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
