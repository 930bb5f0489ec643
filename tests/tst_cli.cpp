/*
 * Starts the halcyra binary as a child process, with folder trees it builds itself, and judges it
 * by exit code, standard output, standard error and what is left on disk. The binary's path comes
 * from the environment in initTestCase, and most tests pass through run or finish, which turn a
 * child into a Run. Tests that clean mostly take a Home, digest its tree before the command and
 * compare it afterwards. Timing tests poll /proc, freeze the child and then signal it, so that the
 * interrupt meets a known moment. A few tests near the end and in the middle call the parser, the
 * text helpers and Session directly, in this process.
 */
#include "cli/argument_text.h"
#include "cli/command_options.h"
#include "cli/scan_output.h"
#include "core/byte_text.h"
#include "model/session.h"
#include "support/fixture.h"
#include "words/clean_words.h"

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
#include <sys/stat.h>
#include <unistd.h>

// The terminal front end, run as a user would run it.
class CliTest : public QObject {
    Q_OBJECT
    QString binary_;

    // The default code of -1 is no exit status a process can return, so a Run that was never
    // filled in or did not end normally fails every comparison with an expected code.
    struct Run {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };

    // Collects a started process. After a timeout of two minutes, or a death by signal, the code
    // is -1 but both outputs are still handed over, so the failing test can show what was printed.
    static Run finish(QProcess& p) {
        // Gives the child end of input on its pipe. A child that reads standard input would
        // otherwise wait until the timeout. Where standard input was redirected to a terminal, as
        // in cleanAsksOnATerminal, the answer comes from there instead.
        p.closeWriteChannel();
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    // An empty env means the child inherits this process's environment. It is not passed on as an
    // empty one, which would leave the child without PATH, locale and the like.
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
        // Owns the whole tree on disk and removes it with the Home, so the paths below are good
        // only while the object lives. Guards that undo a chmod or a mount must be declared after
        // the Home, so that they run before this removal.
        QTemporaryDir dir;
        FilePath root;
        FilePath home;
        FilePath data;
        FilePath canary;
        QProcessEnvironment env;

        explicit Home(bool withLog = false) {
            root = QFile::encodeName(dir.path());
            home = root + "/home";
            // The Trash that trashed() reads is a folder below this one, so a move to the Trash
            // stays inside the temporary tree.
            data = home + "/.local/share"; // XDG_DATA_HOME outside the home would be dropped
            canary = root + "/canary";
            const FilePath caches = home + "/Library/Caches";
            // The shift makes mebibytes: 12 << 20 is 12,582,912 bytes. The caches differ in name
            // and size so that a test can tell which of them was listed or removed.
            Fixture::makeFile(caches + "/com.example.big/blob", 12 << 20);
            Fixture::makeFile(caches + "/com.example.other/blob", 11 << 20);
            Fixture::makeFile(caches + "/com.apple.photos/blob", 11 << 20);
            // The log is 52,428,800 + 8,192 bytes, just past 50 MiB. It is made on request, since
            // an additional item would disturb the tests that count what is selected.
            if (withLog)
                Fixture::makeFile(home + "/Library/Logs/build.log", (50 << 20) + 8192);
            Fixture::writeFile(home + "/Documents/notes.txt", "mine");
            Fixture::writeFile(canary + "/keep.txt", "canary");
            Fixture::makeDir(data);
            // Starts from the caller's environment so that the child still finds its libraries and
            // locale, then replaces the one variable that decides where the Trash lies. Tests on a
            // Home have to pass this env to run, or the child would use the caller's
            // XDG_DATA_HOME.
            env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(data));
        }
        // Without an argument this is the home itself, with no slash at the end, ready to be the
        // value of --home.
        QString path(const QByteArray& relative = {}) const {
            return QFile::decodeName(relative.isEmpty() ? home : home + '/' + relative);
        }
        // Goes through text, so it suits names that are valid UTF-8. Tests with odd bytes in a
        // name ask ::access with the raw path instead.
        bool exists(const QByteArray& relative) const { return QFileInfo::exists(path(relative)); }
        // Hidden entries count too, so that nothing in the Trash is overlooked. A Trash that was
        // never created gives an empty list, which is what the tests expect when nothing was
        // moved.
        QStringList trashed() const {
            return QDir(QFile::decodeName(data + "/Trash/files"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        }
    };

    // The JSON lines of an output, each parsed; a line that is no JSON object fails the test.
    static QList<QJsonObject> jsonRecords(const QByteArray& out) {
        QList<QJsonObject> records;
        for (const QByteArray& line : out.split('\n')) {
            // Output that ends in a newline splits into a last empty piece, which is no record.
            if (line.isEmpty())
                continue;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                qWarning("not a JSON object: %s", line.constData());
            records.append(document.object());
        }
        return records;
    }

    // Looks for the words of the sanitizers' reports: "Sanitizer" in the headings, "runtime error"
    // in those on undefined behaviour, and "malloc" in the C library's own heap complaints.
    static bool sanitizerSpoke(const QByteArray& err) {
        return err.contains("Sanitizer") || err.contains("runtime error") || err.contains("malloc");
    }

    // Whether the process catches SIGINT yet (its handler is installed).
    static bool catchesInterrupt(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // The file is missing once the process is gone and reaped, which counts as not catching
        // the signal.
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The field is a hexadecimal mask in which signal n has bit n - 1. SIGINT is 2, so its
            // bit is 1 << 1: a mask ending in 2 says yes, one ending in 4 says no. The 7 skips the
            // letters of "SigCgt:".
            if (line.startsWith("SigCgt:"))
                return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGINT - 1));
        }
        return false;
    }

    // The names below `folder` through which the process holds something open.
    static QSet<QByteArray> openBelow(qint64 pid, const QByteArray& folder) {
        // Resolves each link in the process's fd folder and keeps the first name below the folder.
        // With /h/Projects, a link to /h/Projects/p3/src gives "p3". A set, because several
        // descriptors may lie in the same project.
        QSet<QByteArray> names;
        const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd/";
        const QStringList entries =
            QDir(QString::fromLatin1(fds))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
        for (const QString& fd : entries) {
            char target[4096];
            const ssize_t length =
                ::readlink((fds + fd.toLatin1()).constData(), target, sizeof target);
            // readlink writes no terminating zero, so the length must be given. It returns -1 when
            // the descriptor was closed since the listing; the length then becomes 0, and the
            // empty path fails the prefix test below.
            const QByteArray path(target, std::max<ssize_t>(length, 0));
            // The added slash keeps out a sibling such as Projects2, and also the folder itself,
            // which has no name below it to report.
            if (path.startsWith(folder + '/'))
                names.insert(path.mid(folder.size() + 1).split('/').first());
        }
        return names;
    }

    // The polling loops run no event loop, so QProcess would not notice that the child has ended
    // and would keep its old state. The wait of 0 ms makes it look without blocking.
    static bool running(QProcess& p) {
        p.waitForFinished(0);
        return p.state() != QProcess::NotRunning;
    }

    // Stops the process and returns once it really stands still.
    static void freeze(qint64 pid) {
        ::kill(pid, SIGSTOP);
        // kill returns once the signal is sent, not once the process has stopped, hence the loop
        // below that reads the state until it says so.
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        for (;;) {
            QFile file(stat);
            // No stat file means no process, so there is nothing left to wait for.
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QByteArray text = file.readAll();
            // The program name stands in parentheses and may itself hold spaces or parentheses, so
            // the last one marks its end. In "123 (halcyra) T 1" the state is two characters
            // further on, where T means stopped by a signal.
            const qsizetype close = text.lastIndexOf(')');
            if (close < 0 || text.mid(close + 2, 1) != "T")
                continue;
            return;
        }
    }

private slots:
    // A skip in initTestCase skips every test of the class, so the tests after it may rely on
    // binary_ naming an existing file.
    void initTestCase() {
        binary_ = qEnvironmentVariable("HALCYRA_BINARY");
        if (binary_.isEmpty() || !QFile::exists(binary_))
            QSKIP("HALCYRA_BINARY does not name the built halcyra");
    }

    void badArgumentsPrintOneUsageLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown command") << QStringList{"sweep"};
        QTest::newRow("unknown option") << QStringList{"scan", "--fast"};
        QTest::newRow("unknown short option") << QStringList{"scan", "-x"};
        QTest::newRow("missing value") << QStringList{"scan", "--csv"};
        QTest::newRow("empty value") << QStringList{"scan", "--home="};
        QTest::newRow("a switch given a value") << QStringList{"scan", "--json=yes"};
        QTest::newRow("an argument") << QStringList{"scan", "somewhere"};
        // After "--" whatever follows is an argument, even if it looks like an option, and scan
        // takes none.
        QTest::newRow("an argument after --") << QStringList{"scan", "--", "--json"};
        QTest::newRow("another command's option") << QStringList{"scan", "--category", "logs"};
        // The "-" sends the CSV to standard output, which --json has already claimed.
        QTest::newRow("two stdout formats") << QStringList{"scan", "--json", "--csv", "-"};
        QTest::newRow("clean: unknown option") << QStringList{"clean", "--force", "--yes"};
        QTest::newRow("clean: missing path") << QStringList{"clean", "--yes", "--path"};
        QTest::newRow("clean: unknown category")
            << QStringList{"clean", "--category", "bogusCache", "--yes"};
        // The asterisk is not in the base64 alphabet, so the value must be refused and not decoded
        // with the character dropped.
        QTest::newRow("clean: path bytes not base64")
            << QStringList{"clean", "--yes", "--path-bytes=not*base64"};
    }
    // A wrong command line ends with 2, while one that is well formed but cannot be carried out
    // ends with 1, as in missingHomeIsAClearError. Standard output stays empty so that a script
    // reading it never takes the usage line for a result.
    void badArgumentsPrintOneUsageLine() {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.count('\n'), 1);
        // A command that is not known gets the usage line of scan: for "sweep" the expected text
        // is "usage: halcyra scan".
        const QByteArray command = args.first() == "clean" ? "clean" : "scan";
        QVERIFY(r.err.contains("usage: halcyra " + command));
        QVERIFY(r.out.isEmpty());
    }

    // Help and version answer anywhere on the line, before anything else is looked at, and
    // need no display; the GNU forms of the rest are taken as they come.
    void argumentForms_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<int>("outLines"); // -1: any number
        // The macro is a string literal joined at compile time, so the tests and the binary must
        // be built with the same version.
        const QByteArray version = "halcyra " HALCYRA_VERSION "\n";
        const QByteArray table = "      SIZE  RISK";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << QByteArray("Halcyra finds") << -1;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("Halcyra finds") << -1;
        QTest::newRow("-V") << QStringList{"-V"} << 0 << version << 1;
        // -reverse is one of Qt's own options for programs with a window; with --version beside
        // it, no window may be tried.
        QTest::newRow("--version after a window option")
            << QStringList{"-reverse", "--version"} << 0 << version << 1;
        QTest::newRow("scan -h") << QStringList{"scan", "-h"} << 0
                                 << QByteArray("usage: halcyra scan") << -1;
        // The same unknown option without --help would be a fault with exit status 2. Here the
        // help wins and the status is 0.
        QTest::newRow("clean --help after a fault")
            << QStringList{"clean", "--bogus", "--help"} << 0 << QByteArray("usage: halcyra clean")
            << -1;
        QTest::newRow("clean -V") << QStringList{"clean", "-V"} << 0 << version << 1;
        // A missing home alone ends with 1, so status 0 shows that the folder was not looked at.
        QTest::newRow("scan --version with a home")
            << QStringList{"scan", "--home", "/nonexistent", "--version"} << 0 << version << 1;
        QTest::newRow("--home=DIR") << QStringList{"scan", "--home=%H"} << 0 << table << -1;
        QTest::newRow("options then --")
            << QStringList{"scan", "--home", "%H", "--"} << 0 << table << -1;
        QTest::newRow("-q: the total line only")
            << QStringList{"scan", "-q", "--home", "%H"} << 0 << QByteArray("Total: ") << 1;
        // The line count of 1 is the real check here: it shows that no item record was printed
        // ahead of the totals.
        QTest::newRow("--quiet --json: the totals record only")
            << QStringList{"scan", "--home", "%H", "--json", "--quiet"} << 0
            << QByteArray("{\"bytes\":") << 1;
        QTest::newRow("clean -q --dry-run: the last line only")
            << QStringList{"clean", "--dry-run", "--home=%H", "-q"} << 0
            << QByteArray("Dry run \u2014 nothing was changed.\n") << 1;
    }
    void argumentForms() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, outStart);
        QFETCH(int, outLines);
        QTemporaryDir home;
        // Gives the rows that scan or dry-run something to find. The rows for help and version do
        // not need it.
        QVERIFY(Fixture::makeFile(
            QFile::encodeName(home.path()) + "/Library/Caches/com.example.big/blob", 12 << 20));
        // The rows are made before the folder exists, so they carry a placeholder. The replacement
        // works inside each string, which covers both a lone %H and --home=%H.
        args.replaceInStrings(QStringLiteral("%H"), home.path());
        // No display of any kind: nothing here may need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        const Run r = run(args, env);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(r.code, code);
        QVERIFY2(r.out.startsWith(outStart), r.out.constData());
        // Rows whose length depends on the help text or on the number of items carry -1 and are
        // checked by their beginning only.
        if (outLines >= 0)
            QCOMPARE(r.out.count('\n'), outLines);
    }

    // A window where none can open: one line that says what to do instead.
    // No display server to open the window on: none named, or the one named does not answer
    // (a forwarded X display whose SSH session ended, a Wayland socket left in the environment).
    void noDisplayIsOneLine_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("none named") << QByteArray() << QByteArray();
        // A local display number nobody serves, and a port on this host nobody listens on.
        int free = 4242;
        // A local X server has a socket file named after its display number, so the loop counts up
        // until a number has none.
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free)))
            ++free;
        QTest::newRow("local X display not served")
            << QByteArray("DISPLAY") << QByteArray(":" + QByteArray::number(free));
        // With a host name the display is reached over TCP at port 6000 plus its number, so 4242
        // stands for port 10242. This takes another way to failure than the missing socket file of
        // the row before.
        QTest::newRow("forwarded X display gone")
            << QByteArray("DISPLAY") << QByteArray("localhost:" + QByteArray::number(free));
        QTest::newRow("Wayland socket missing")
            << QByteArray("WAYLAND_DISPLAY") << QByteArray("halcyra-test-no-such-socket");
    }
    void noDisplayIsOneLine() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All four go, not just the one the row sets. WAYLAND_SOCKET would take precedence over
        // WAYLAND_DISPLAY, and QT_QPA_PLATFORM could choose a platform that needs no display, so
        // the failure under test would not happen.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        if (!variable.isEmpty())
            env.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
        // No arguments at all asks for the window.
        const Run r = run({}, env);
        QCOMPARE(r.code, 1);
        // A build without the window also ends with 1 but says something else, so the exit code is
        // compared before this skip and the exact message after it.
        if (r.err.contains("without its window"))
            QSKIP("this halcyra has no window");
        QCOMPARE(r.err, QByteArray("No display: use `halcyra scan` or `halcyra clean` in a "
                                   "terminal\n"));
        QVERIFY(r.out.isEmpty());
    }

    // Arguments are bytes: whatever is not UTF-8 comes back from the parser's text unchanged.
    void argumentBytesRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("/home/a b");
        QTest::newRow("utf-8, four bytes too") << QByteArray("/h/caf\xc3\xa9/\xf0\x9f\x93\xa6");
        // The byte 0xff occurs nowhere in UTF-8.
        QTest::newRow("a lone byte") << QByteArray("/h/\xff");
        // e2 82 opens a three-byte sequence, as in the euro sign e2 82 ac, but an x follows. Both
        // bytes must come back, and the x must not be swallowed with them.
        QTest::newRow("cut sequence then text") << QByteArray("/h/\xe2\x82x");
        // ed b3 bf would decode to U+DCFF, a lone surrogate, which UTF-8 does not allow. It has to
        // return as these three bytes and not as some single byte.
        QTest::newRow("encoded surrogate") << QByteArray("/h/\xed\xb3\xbf");
        // The first four bytes are U+1F4E6, which a QString holds as two surrogates. The stray
        // 0xfe right after them must not be confused with half of that pair.
        QTest::newRow("escape next to a pair") << QByteArray("\xf0\x9f\x93\xa6\xfe");
    }
    void argumentBytesRoundTrip() {
        QFETCH(QByteArray, bytes);
        // Only the way there and back is fixed, not the text in between, so the parser may change
        // how it carries odd bytes as long as none is lost.
        QCOMPARE(Cli::argumentBytes(Cli::argumentText(bytes)), bytes);
    }

    // The manual and the completions name every option and category the parser knows.
    void manualAndCompletionsKnowEveryOption() {
        const QString source = qEnvironmentVariable("HALCYRA_SOURCE_DIR");
        if (source.isEmpty())
            QSKIP("HALCYRA_SOURCE_DIR is not set");
        for (const char* name : {"halcyra.1", "completions/halcyra.bash", "completions/_halcyra",
                                 "completions/halcyra.fish"}) {
            QFile file(source + QStringLiteral("/packaging/") + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            // The manual escapes its dashes.
            const QString text =
                QString::fromUtf8(file.readAll()).replace(QLatin1String("\\-"), QLatin1String("-"));
            // Fish declares a long option as "-l name" without the dashes, so the text to look for
            // differs from the other files.
            const bool fish = QByteArray(name).endsWith(".fish");
            // Reads the parser's own table, so an option added there fails this test until the
            // manual and all three completion files name it.
            for (const Cli::OptionRow& row : Cli::optionTable()) {
                const QString option =
                    (fish ? QLatin1String("-l ") : QLatin1String("--")) + row.longName;
                QVERIFY2(text.contains(option), qPrintable(option + QLatin1String(" in ") + name));
            }
            // Category names are looked for in the completions; halcyra.1 is held to the options
            // here.
            if (QByteArray(name).startsWith("completions/")) {
                for (CleanupCategory category : allCategories())
                    QVERIFY2(text.contains(rawValue(category)),
                             qPrintable(rawValue(category) + QLatin1String(" in ") + name));
            }
        }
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
        // The last entry is a category's raw name, not an option: it shows that the help lists the
        // values --category takes.
        for (const char* option : {"--category RAW", "--path PATH", "--delete", "--empty-logs",
                                   "--dry-run", "--yes", "nodeModules"})
            QVERIFY2(clean.out.contains(option), option);
    }

    void missingHomeIsAClearError_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("scan") << QStringList{"scan", "--home", "/nonexistent/halcyra-home"};
        // With --yes the command cannot stop earlier at the question it would need a terminal for,
        // which ends with 2 and would hide the error wanted here.
        QTest::newRow("clean") << QStringList{"clean", "--yes", "--home",
                                              "/nonexistent/halcyra-home"};
    }
    // The status is 1 and not 2, because the command line itself is in order and only the folder
    // is missing.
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
        // Declared after dir, so it runs before dir's own removal and takes the tree away by its
        // exact bytes.
        const auto remove = qScopeGuard([&] { Fixture::removeTree(home); });
        QVERIFY(Fixture::makeFile(home + "/Library/Caches/com.example.big/blob", 12 << 20));
        // QProcess passes its arguments as text, which cannot carry the byte: the shell can.
        QProcess p;
        // The shell receives the binary as $0 and the path up to "h" as $1, and printf adds the
        // octal 377, which is the byte 0xff. With exec the program takes the shell's place, so the
        // exit code and the output are its own.
        p.start(QStringLiteral("/bin/sh"),
                {"-c", "exec \"$0\" " + command + " --home \"$1$(printf '\\377')\"", binary_,
                 dir.path() + QStringLiteral("/h")});
        const Run r = finish(p);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // For display the byte is replaced by U+FFFD, in UTF-8 ef bf bd. The bytes used on disk
        // and the text shown therefore differ, which is why the check below uses the raw path.
        QVERIFY(r.out.contains("/h\xef\xbf\xbd/Library/Caches/com.example.big"));
        const FilePath item = home + "/Library/Caches/com.example.big";
        // One comparison serves both rows: after scan the item must still be there, after clean it
        // must be gone.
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
        const QList<QJsonObject> records = jsonRecords(json.out);
        // At least one item and the totals. With fewer, the loop below would check no item at all.
        QVERIFY(records.size() >= 2);
        for (const QJsonObject& object : records) {
            QCOMPARE(object.value(QLatin1String("format")).toInt(), 1);
            // Compared by address, which works because the loop refers to the list's own elements
            // and makes no copies. The format is checked before the break, so the totals record
            // must carry it too.
            if (&object == &records.last())
                break;
            QCOMPARE(object.value(QLatin1String("record")).toString(), QStringLiteral("item"));
            for (const char* key : {"category", "risk", "bytes", "modified", "path", "path_bytes",
                                    "displayName", "note", "selected"})
                QVERIFY2(object.contains(QLatin1String(key)), key);
        }
        const QJsonObject totals = records.last();
        QCOMPARE(totals.value(QLatin1String("record")).toString(), QStringLiteral("totals"));
        // The totals record does not count itself.
        QCOMPARE(totals.value(QLatin1String("count")).toInt(), records.size() - 1);
        // A missing key reads as false and so fails as well.
        QCOMPARE(totals.value(QLatin1String("complete")).toBool(false), true);
        QVERIFY(totals.value(QLatin1String("reclaimable")).toInteger() > 0);

        const Run csv = run({"scan", "--home", home.path(), "--csv", "-"});
        QCOMPARE(csv.code, 0);
        QVERIFY(
            csv.out.startsWith("category,risk,selected,size_bytes,size,last_modified,path,note\n"));
        // With one item both outputs have two lines: CSV a header and the item, JSON the item and
        // the totals.
        QCOMPARE(csv.out.count('\n'), json.out.count('\n')); // a header, not a totals line
    }

    // A name that is not UTF-8 goes from scan --json to clean by its exact bytes; clean --json
    // gives the plan, then one outcome per item, then the totals.
    // A folder the scan could not read is named, so the table is not taken for the whole story;
    // JSON and CSV carry it as records of their own. Run as an ordinary user, whom a folder
    // without permissions keeps out (root reads everything).
    void unreadableFoldersAreNamed() {
        Home h;
        QVERIFY(Fixture::writeFile(h.home + "/code/locked/notes.txt", "mine\n"));
        // The user cannot reach a build folder owned by root, or one under it: run a copy.
        const QString binary = QFile::decodeName(h.root + "/halcyra");
        QVERIFY(QFile::copy(binary_, binary));
        QVERIFY(QFile::setPermissions(binary, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Run by root, the tree and the copied binary go to the ordinary user, since the child
        // gives up root below and must still be able to enter its home.
        if (Fixture::isRoot())
            QVERIFY(Fixture::chownTree(h.root, Fixture::ordinaryUser));
        QCOMPARE(::chmod((h.home + "/code/locked").constData(), 0), 0);
        // Without the permissions back, an ordinary user could not remove the temporary tree. The
        // guard is declared after h and so runs before the tree is removed.
        const auto chmodBack =
            qScopeGuard([&] { ::chmod((h.home + "/code/locked").constData(), 0700); });

        const auto scan = [&](const QStringList& extra) {
            QProcess p;
            p.setProcessEnvironment(h.env);
            // Runs in the child between fork and exec, where little more than plain system calls
            // is allowed. The group is changed first, because after setuid the process has no
            // right to change it. If either call fails, the child leaves with 99 and does not scan
            // as root, and the comparison with 0 shows it.
            p.setChildProcessModifier([] {
                if (::geteuid() == 0 &&
                    (::setgid(Fixture::ordinaryUser) != 0 || ::setuid(Fixture::ordinaryUser) != 0))
                    ::_exit(99);
            });
            p.start(binary, QStringList{"scan", "--home", h.path()} + extra);
            return finish(p);
        };
        const Run table = scan({});
        QCOMPARE(table.code, 0);
        // The number, the explanation and the path are compared as one piece, so the folder must
        // follow its heading directly, indented by two spaces.
        const QByteArray line = "1 folder could not be read \xe2\x80\x94 what they hold is not in "
                                "these results:\n  " +
                                h.home + "/code/locked\n";
        QVERIFY2(table.err.contains(line), table.err.constData());
        const Run quiet = scan({"--quiet"});
        QCOMPARE(quiet.code, 0);
        QVERIFY(!quiet.err.contains("could not be read"));
        // With --json the notice moves from standard error into a record on standard output, so it
        // must be absent from the one and present in the other.
        const Run json = scan({"--json"});
        QCOMPARE(json.code, 0);
        QVERIFY(!json.err.contains("could not be read"));
        QVERIFY(json.out.contains("\"record\":\"unreadable\""));
    }

    void nonUtf8PathRoundTrips() {
        Home h;
        const FilePath odd = h.home + "/Library/Caches/com.example.\xff";
        QVERIFY(Fixture::makeFile(odd + "/blob", 12 << 20));
        const Run scan = run({"scan", "--home", h.path(), "--json"}, h.env);
        QCOMPARE(scan.code, 0);
        QString text;
        QString bytes;
        for (const QJsonObject& record : jsonRecords(scan.out)) {
            // The item is recognised by its text form, whose last character is U+FFFD in place of
            // the byte 0xff. Its path_bytes value is what the clean below is given.
            if (record.value(QLatin1String("path")).toString().endsWith(QChar(0xFFFD))) {
                text = record.value(QLatin1String("path")).toString();
                bytes = record.value(QLatin1String("path_bytes")).toString();
            }
        }
        QCOMPARE(QByteArray::fromBase64(bytes.toLatin1()), odd);
        // The text form names no item: it cannot stand for the bytes.
        const Run lossy = run({"clean", "--home", h.path(), "--yes", "--path", text}, h.env);
        QCOMPARE(lossy.code, 2);

        // Hands the base64 value back just as scan printed it, the way a script would.
        const Run r =
            run({"clean", "--home", h.path(), "--json", "--delete", "--yes", "--path-bytes", bytes},
                h.env);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(r.code, 0);
        // Asks by raw bytes, because a path in text form could not name this folder and would look
        // absent even if it were still there.
        QVERIFY(::access(odd.constData(), F_OK) != 0);
        QVERIFY(h.exists("Library/Caches/com.example.big"));
        const QList<QJsonObject> records = jsonRecords(r.out);
        QStringList kinds;
        for (const QJsonObject& record : records)
            kinds.append(record.value(QLatin1String("record")).toString());
        // One item was asked for, so there is one plan record, one outcome and the totals, in that
        // order.
        QCOMPARE(kinds, (QStringList{"item", "outcome", "totals"}));
        const QJsonObject outcome = records[1];
        QCOMPARE(outcome.value(QLatin1String("path_bytes")).toString(), bytes);
        QCOMPARE(outcome.value(QLatin1String("action")).toString(), QStringLiteral("delete"));
        QCOMPARE(outcome.value(QLatin1String("result")).toString(), QStringLiteral("cleaned"));
        // At least, not exactly: the blob is 12,582,912 bytes, and the space taken on disk by
        // files and folders may come to more.
        QVERIFY(outcome.value(QLatin1String("bytes")).toInteger() >= 12 << 20);
        QCOMPARE(records[2].value(QLatin1String("count")).toInt(), 1);
        // With a single outcome the sum has to equal it.
        QCOMPARE(records[2].value(QLatin1String("reclaimed")).toInteger(),
                 outcome.value(QLatin1String("bytes")).toInteger());
        QVERIFY(!records[2].value(QLatin1String("summary")).toString().isEmpty());
    }

    // Equal sizes list by path, the same every run; the total counts a nested item once, as
    // the clean plan of the same items does.
    void listingIsDeterministicAndTotalsNestOnce() {
        QTemporaryDir dir;
        const FilePath home = QFile::encodeName(dir.path());
        // Made in an order that is not alphabetical, so a listing that merely follows creation
        // would not pass.
        for (const char* name : {"m", "c", "x", "a", "q", "b"})
            QVERIFY(Fixture::makeFile(home + "/Library/Caches/com.example." + name + "/blob",
                                      11 << 20));
        const Run first = run({"scan", "--home", dir.path()});
        QCOMPARE(first.code, 0);
        QList<QByteArray> paths;
        for (const QByteArray& line : first.out.split('\n')) {
            // The path ends the table line, so what follows the last dot is the folder's letter:
            // "com.example.m" gives "m".
            if (line.contains("com.example."))
                paths.append(line.mid(line.lastIndexOf('.') + 1));
        }
        QCOMPARE(paths, (QList<QByteArray>{"a", "b", "c", "m", "q", "x"}));
        // Compares the whole output byte for byte, not just the order of the names.
        for (int again = 0; again < 3; ++again)
            QCOMPARE(run({"scan", "--home", dir.path()}).out, first.out);

        // A large log inside an application's cache folder: listed twice, counted once.
        QVERIFY(Fixture::makeFile(home + "/.cache/JetBrains/IntelliJIdea2023.1/log/idea.log",
                                  51 << 20));
        const QList<QJsonObject> records =
            jsonRecords(run({"scan", "--home", dir.path(), "--json"}).out);
        qint64 sum = 0;
        qint64 log = 0;
        // Leaves out the last record, the totals, which would otherwise be added to the sum it is
        // compared with.
        for (const QJsonObject& record : records.mid(0, records.size() - 1)) {
            const qint64 bytes = record.value(QLatin1String("bytes")).toInteger();
            sum += bytes;
            if (record.value(QLatin1String("path")).toString().endsWith(QLatin1String("idea.log")))
                log = bytes;
        }
        QVERIFY(log > 0);
        const qint64 total = records.last().value(QLatin1String("bytes")).toInteger();
        // The sum holds the log twice, once as an item and once inside its folder. In round
        // numbers: six caches of 11 MiB make 66, the folder 51 and the log 51, so the sum is 168
        // and the total must be 117.
        QCOMPARE(total, sum - log);
        // Both categories are named, so the plan holds the same items whatever the default
        // selection is. A dry run changes nothing and needs no --yes.
        const Run plan = run({"clean", "--home", dir.path(), "--dry-run", "--json", "--quiet",
                              "--category", "appCaches", "--category", "logs"});
        QCOMPARE(jsonRecords(plan.out).last().value(QLatin1String("bytes")).toInteger(), total);
    }

    // On a terminal, scanning shows one status line on standard error: items, bytes and the
    // units still running, of those that apply here; --quiet shows none.
    void progressLineOnATerminal_data() {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("shown") << false;
        QTest::newRow("quiet") << true;
    }
    void progressLineOnATerminal() {
        QFETCH(bool, quiet);
        QTemporaryDir dir;
        QVERIFY(Fixture::makeFile(
            QFile::encodeName(dir.path()) + "/Library/Caches/com.example.big/blob", 12 << 20));
        // Non-blocking, so that the read loop below stops when the buffer is empty. O_NOCTTY keeps
        // the terminal from becoming the test's own controlling terminal.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0);
        const auto closeMaster = qScopeGuard([&] { ::close(master); });
        // The other end cannot be opened until access is granted and the lock is off, and it is
        // opened by name when the child starts.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        QProcess p;
        // Only standard error becomes a terminal. Standard output stays a pipe, so the table does
        // not mix with the progress line.
        p.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(master)));
        QStringList args{"scan", "--home", dir.path()};
        if (quiet)
            args.append(QStringLiteral("--quiet"));
        p.start(binary_, args);
        const Run r = finish(p);
        QCOMPARE(r.code, 0);
        QByteArray shown;
        char buffer[4096];
        // Reads what the terminal has kept after the child is gone. The loop ends at the first
        // result that is zero or an error, which is how an empty or hung-up terminal answers.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        if (quiet) {
            QVERIFY2(shown.isEmpty(), shown.constData());
            return;
        }
        // The line starts with a carriage return, since each update is written over the one
        // before.
        QVERIFY2(shown.contains("\rScanning\u2026 0 items, 0 bytes \u2014 "), shown.constData());
#ifdef __SANITIZE_ADDRESS__
        // The pseudo-terminal is read only after the run; a sanitized scan is slow enough to
        // print more updates than its buffer holds, and the last of them are lost.
        QSKIP("the terminal's buffer overflows under the sanitizers");
#endif
        QVERIFY2(shown.contains("Scanning\u2026 1 item, 12."), shown.constData());
        QVERIFY(shown.contains("appCaches"));
        // Units of other platforms do not run here and must not be shown as still pending.
        for (const char* foreign : {"derivedData", "xcodeExtras", "simulators"})
            QVERIFY2(!shown.contains(foreign), foreign);
        QVERIFY(!shown.contains('\n'));
        // The sequence erases the whole line and the return puts the cursor at its start, so what
        // the program prints next does not run into leftovers of the progress line.
        QVERIFY(shown.endsWith("\33[2K\r"));
    }

    // The caller's XDG folders belong to the caller's home: one outside the scanned home must
    // not hide that home's own cache folder (nor send the rules elsewhere).
    void otherHomeUsesItsOwnCacheFolder() {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const FilePath h = QFile::encodeName(home.path());
        // Two pip caches exist in the scanned home, so the reported path tells which setting was
        // followed.
        QVERIFY(Fixture::makeFile(h + "/.cache/pip/http/blob", 2 << 20));
        QVERIFY(Fixture::makeFile(h + "/var/cache/pip/blob", 2 << 20));
        // Gives the path of the item shown as "pip cache", or an empty string if there is none,
        // which fails the comparison like a wrong path would.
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
        // The folder elsewhere is empty. If the scan followed the variable, it would find no pip
        // cache at all.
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
        // The two pyenv folders are mirror images. The scanned home has 3.9.18 installed and
        // 3.12.1 in use, so its 3.9.18 is offered. The other has 3.12.1 installed and 3.9.18 in
        // use. Following PYENV_ROOT would therefore change the result visibly, whether for the
        // version file or for the installed versions.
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
        // 40 projects with 25 modules of 25 files make 25,000 small files, enough work for the
        // polling below to catch the scan midway.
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
            // Polls without a pause, because a pause could let the wanted moment go by.
            while (running(p)) {
                // A project's folder is open only briefly, so the names seen in each poll are
                // added up. The row's number is the count of different projects seen so far, not
                // of those open at once.
                if (projectsIn == 0
                        ? catchesInterrupt(pid)
                        : (walked += openBelow(pid, home + "/Projects")).size() >= projectsIn)
                    break;
            }
            // If the scan was over first, the row would prove nothing about interrupts, so that is
            // a failure of its own.
            QVERIFY2(running(p), "the scan ended before the moment came");
            // A signal sent to a stopped process stays pending and is delivered when SIGCONT lets
            // it run on, so the interrupt arrives at the frozen moment and not somewhat later.
            freeze(pid);
            ::kill(pid, signalNumber);
            ::kill(pid, SIGCONT);
            const Run r = finish(p);
            QVERIFY2(!sanitizerSpoke(r.err), r.err.constData());
            // 130 is 128 plus 2, the number of SIGINT. The row with SIGTERM expects the same
            // value.
            QCOMPARE(r.code, 130);
            if (command.first() == QLatin1String("clean")) {
                // A scan that was cut short gives no plan to act on, so clean prints no table and
                // removes nothing, even with --yes.
                QCOMPARE(r.err, QByteArray("Scan stopped \u2014 nothing was cleaned.\n"));
                QVERIFY(r.out.isEmpty());
                continue;
            }
            // What was found so far is reported, and said to be incomplete.
            QVERIFY2(r.err.startsWith("The scan was stopped before it finished \u2014 these "
                                      "results are incomplete"),
                     r.err.constData());
            // Trimmed first, since otherwise the piece after the final newline would be taken for
            // the last line.
            const QByteArray last = r.out.trimmed().split('\n').last();
            if (command.contains(QLatin1String("--json"))) {
                const QJsonObject object = QJsonDocument::fromJson(last).object();
                QCOMPARE(object.value(QLatin1String("incomplete")).toBool(), true);
                QVERIFY(object.value(QLatin1String("notScanned")).isArray());
            } else if (command.contains(QLatin1String("--csv"))) {
                // The header has eight columns with the note last, so seven empty fields come
                // before the message. It is quoted because it is free text.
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
        // run gives the child pipes and no terminal, so it cannot ask and must name the option
        // that replaces the answer.
        QTest::newRow("no terminal without --yes") << QStringList{} << QByteArray("--yes");
        QTest::newRow("a folder holding items")
            << QStringList{"--yes", "--path", "%H/Library/Caches"}
            << QByteArray("/home/Library/Caches is not an item of this scan");
        // The first path is a valid item. It must survive too, which shows that every path is
        // checked before the first one is deleted.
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
        // Taken after the fixture is complete and before the command, so any difference later is
        // the command's doing.
        const auto home = Fixture::treeDigest(h.home);
        args.replaceInStrings(QStringLiteral("%H"), h.path());
        const Run r = run(QStringList{"clean", "--home", h.path()} + args, h.env);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(named), r.err.constData());
        QVERIFY(r.out.isEmpty());
        // The digest covers the Trash as well, which lies inside this home; the next check says so
        // by name.
        QCOMPARE(Fixture::treeDigest(h.home), home);
        QVERIFY(h.trashed().isEmpty());
    }

    void cleanDryRunPrintsThePlanOnly() {
        Home h;
        const auto home = Fixture::treeDigest(h.home);
        // No --yes is given and there is no terminal. A dry run asks nothing, so it still ends
        // with 0.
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

    // The settings file and --exclude decide what is offered; a file that cannot be used stops
    // both commands before anything is listed or touched.
    void settingsAndExcludes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("config"); // written to the home's settings file unless empty
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("listed"); // the caches listed, by the end of their names
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("no file") << QStringList{"scan"} << QByteArray() << 0
                                 << QByteArray("big other") << QByteArray();
        QTest::newRow("exclude") << QStringList{"scan", "--exclude",
                                                "~/Library/Caches/com.example.big"}
                                 << QByteArray() << 0 << QByteArray("other") << QByteArray();
        QTest::newRow("exclude twice")
            << QStringList{"scan", "--exclude", "**/*.big", "--exclude=*.other"} << QByteArray()
            << 0 << QByteArray() << QByteArray();
        QTest::newRow("ignore in the file")
            << QStringList{"scan"} << QByteArray("ignore = [\"**/com.example.other\"]") << 0
            << QByteArray("big") << QByteArray();
        // One cache is excluded by each source. If either replaced the other, one name would still
        // be listed.
        QTest::newRow("file and exclude add up")
            << QStringList{"scan", "--exclude", "*.big"}
            << QByteArray("ignore = [\"**/com.example.other\"]") << 0 << QByteArray()
            << QByteArray();
        // The home's own settings file holds a key that stops the scan in the row after this one.
        // Status 0 shows that --config takes its place and that the file is not read in addition.
        QTest::newRow("another file")
            << QStringList{"scan", "--config", "%R/mine.toml"} << QByteArray("ignroe = []") << 0
            << QByteArray("big other") << QByteArray();
        // The misspelt key stands on the second line, so the message must point to the place and
        // not just to the file.
        QTest::newRow("a typo") << QStringList{"scan"}
                                << QByteArray("idle_months = 6\nignroe = [\"~/x\"]") << 1
                                << QByteArray()
                                << QByteArray("config.toml: line 2: unknown key ignroe");
        QTest::newRow("a typo stops a clean")
            << QStringList{"clean", "--delete", "--yes"} << QByteArray("ignore = [") << 1
            << QByteArray() << QByteArray("config.toml: line 1: ");
        QTest::newRow("a named file that is missing")
            << QStringList{"scan", "--config", "%R/missing.toml"} << QByteArray() << 1
            << QByteArray() << QByteArray("missing.toml: could not be read: No such file");
    }
    void settingsAndExcludes() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, config);
        QFETCH(int, code);
        QFETCH(QByteArray, listed);
        QFETCH(QByteArray, error);
        Home h;
        if (!config.isEmpty())
            QVERIFY(Fixture::writeFile(h.home + "/.config/halcyra/config.toml", config));
        QVERIFY(Fixture::writeFile(h.root + "/mine.toml", "idle_months = 7\n"));
        // Taken after the settings file is written, since that file is part of the home.
        const auto home = Fixture::treeDigest(h.home);
        args.replaceInStrings(QStringLiteral("%R"), QFile::decodeName(h.root));
        // Goes right after the command: {"scan", "--exclude", X} becomes {"scan", "--home", H,
        // "--exclude", X}.
        args.insert(1, QStringLiteral("--home"));
        args.insert(2, h.path());
        const Run r = run(args + QStringList{"--json"}, h.env);
        QCOMPARE(r.code, code);
        if (!error.isEmpty()) {
            QCOMPARE(r.err.count('\n'), 1);
            // The message begins with the full path of the file, whether it is the home's own or
            // one named by --config.
            QVERIFY2(r.err.startsWith("halcyra: " + h.root) && r.err.contains(error),
                     r.err.constData());
            QVERIFY(r.out.isEmpty());
            QCOMPARE(Fixture::treeDigest(h.home), home);
            return;
        }
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QByteArrayList found;
        for (const QJsonObject& record : jsonRecords(r.out)) {
            const QString path = record.value(QLatin1String("path")).toString();
            // The totals record has no path and gives an empty string, and com.apple.photos does
            // not match, so neither is collected. What is left is cut to the part after the last
            // dot, such as "big".
            if (path.contains(QLatin1String("com.example.")))
                found.append(path.section(QLatin1Char('.'), -1).toUtf8());
        }
        // The order of the listing is not the subject here, so the names are sorted to match the
        // column.
        std::sort(found.begin(), found.end());
        // With nothing found the joined text is empty, just as the rows that exclude both caches
        // expect.
        QCOMPARE(found.join(' '), listed);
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
        // The same items as in the row before, but the Trash must end up empty and the summary
        // speaks of space already free.
        QTest::newRow("to the Trash, then emptied from it")
            << QStringList{"--yes", "--empty-trash-after"}
            << QList<QByteArray>{caches + "com.example.big", caches + "com.example.other"} << 0
            << QByteArray()
            << QStringLiteral("Emptied 2 items (B) from the Trash \u2014 the space is free.");
        // Naming a category takes every item in it, so com.apple.photos goes too, though the
        // default selection leaves it out.
        QTest::newRow("a category deleted")
            << QStringList{"--category", "appCaches", "--delete", "--yes"}
            << QList<QByteArray>{caches + "com.example.big", caches + "com.example.other",
                                 caches + "com.apple.photos"}
            << 0 << QByteArray() << QStringLiteral("Deleted 3 items (B) permanently.");
        // The slash at the end must not keep the path from matching its item.
        QTest::newRow("one path, trailing slash")
            << QStringList{"--path", "%H/Library/Caches/com.apple.photos/", "--delete", "--yes"}
            << QList<QByteArray>{caches + "com.apple.photos"} << 0 << QByteArray()
            << QStringLiteral("Deleted 1 item (B) permanently.");
        // Nothing is gone and nothing is in the Trash: the log file stays where it is and only its
        // size becomes 0.
        QTest::newRow("logs emptied in place")
            << QStringList{"--path", "%H/" + log, "--empty-logs", "--yes"} << QList<QByteArray>{}
            << 0 << log << QStringLiteral("Emptied 1 log (B).");
    }

    // The summary line is the pattern's words, with a byte count where it says (B).
    static bool endsWithSummary(const QByteArray& out, const QString& pattern) {
        // The pattern is escaped first, so its dots and brackets are literal. The placeholder has
        // by then become \(B\), which is why the replacement looks for that form.
        QString expression = QRegularExpression::escape(pattern);
        expression.replace(QStringLiteral("\\(B\\)"), QStringLiteral("\\([0-9.]+ [kKMGT]?B\\)"));
        // The newline in front makes the summary a line of its own, and the anchor makes it the
        // last one. "(B)" then matches a size such as "(12.6 MB)".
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
        // The log is made just for the row that empties it.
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
        // The two sides must differ: an item exists exactly when it is not in the row's list. This
        // catches an item that stayed and one that went without being asked for.
        for (const QByteArray& item : all)
            QVERIFY2(h.exists(item) != gone.contains(item), item.constData());
        QCOMPARE(h.trashed().size(), trashed);
        if (!emptied.isEmpty())
            QCOMPARE(QFileInfo(h.path(emptied)).size(), 0);
        // The canary and the documents were digested before the run, so changes to content inside
        // the folders are found, not just missing files.
        QCOMPARE(Fixture::treeDigest(h.canary), canary);
        QCOMPARE(Fixture::treeDigest(h.home + "/Documents"), documents);
    }

    // What is in the Trash is only ever deleted for good, entry and info file together, and
    // the command will not pretend to move it to the Trash.
    void trashEntriesAreDeletedForGood() {
        Home h;
        // Fills the Trash through the program itself, so the entries and their info files are the
        // ones it writes.
        QCOMPARE(run({"clean", "--home", h.path(), "--yes"}, h.env).code, 0);
        QCOMPARE(h.trashed().size(), 2);
        const auto before = Fixture::treeDigest(h.home);

        // Without --delete the plan would be a move to the Trash of things already there. It is
        // refused as a wrong command line, and the tree stays as it was.
        const Run refused =
            run({"clean", "--home", h.path(), "--category", "trash", "--yes"}, h.env);
        QCOMPARE(refused.code, 2);
        QVERIFY2(refused.err.contains("--delete"), refused.err.constData());
        QCOMPARE(Fixture::treeDigest(h.home), before);

        const Run r =
            run({"clean", "--home", h.path(), "--category", "trash", "--delete", "--yes"}, h.env);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count("/Trash/files/com.example."), 2);
        QCOMPARE(h.trashed(), QStringList());
        // Each entry in files has a partner in info. An info file left behind would describe
        // something that no longer exists.
        QCOMPARE(QDir(QFile::decodeName(h.data + "/Trash/info"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QVERIFY(h.exists("Library/Caches/com.apple.photos"));
    }

    // Each failure is one "PATH: reason" line; the rest is cleaned and the exit status says 1.
    void cleanReportsEachFailure() {
        if (!Fixture::isRoot())
            QSKIP("mounting a tmpfs needs root");
        Home h;
        // A separate file system inside an item, which is what makes the removal of that item
        // fail.
        const FilePath mountPoint = h.home + "/Library/Caches/com.example.big/volume";
        QVERIFY(Fixture::makeDir(mountPoint));
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("tmpfs could not be mounted here");
        // Runs before the temporary tree is removed. MNT_DETACH takes the mount away even if
        // something still has it open.
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        const Run r = run({"clean", "--home", h.path(), "--delete", "--yes"}, h.env);
        QCOMPARE(r.code, 1);
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(h.home + "/Library/Caches/com.example.big: "),
                 r.err.constData());
        // After trimming, "/Library/Caches/com.example.big:" is 32 characters long, so anything
        // longer means that a reason follows the colon.
        QVERIFY(lines.first().size() > h.home.size() + 32);
        QVERIFY2(endsWithSummary(r.out, QStringLiteral("1 of 2 items cleaned \u2014 1 could not "
                                                       "be, see the list. Deleted 1 item (B) "
                                                       "permanently.")),
                 r.out.constData());
        // The removal stops at the mount: the volume and the folder holding it stay.
        QVERIFY(h.exists("Library/Caches/com.example.big/volume"));
        // The failure of one item did not keep the other from being deleted.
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
        // An empty line is taken as the capital letter in [y/N], so it means no.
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
        // The log is made when the row is about emptying one.
        Home h(args.contains(QLatin1String("--empty-logs")));
        const auto home = Fixture::treeDigest(h.home);
        args.replaceInStrings(QStringLiteral("%H"), h.path());
        // The plan's size as the dry run totals it.
        const Run plan = run(QStringList{"clean", "--home", h.path(), "--dry-run"} + args, h.env);
        // The size in the question must be the one the plan states, so it is cut from the dry run
        // and not computed here. "Total: " has 7 characters; from "Total: 12.6 MB in 1 item" the
        // text up to " in " is "12.6 MB".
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
        // Only standard input is a terminal. The question goes to standard error, which is still a
        // pipe and ends up in r.err.
        p.setStandardInputFile(QString::fromLocal8Bit(::ptsname(master)));
        p.start(binary_, QStringList{"clean", "--home", h.path()} + args);
        QVERIFY(p.waitForStarted());
        // Written without waiting for the question: the terminal keeps the line until the child
        // reads it.
        QCOMPARE(::write(master, answer.constData(), answer.size()), answer.size());
        const Run r = finish(p);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(question.replace("%S", size) + ' '), r.err.constData());
        // A yes ends with 0 and the item in the Trash. A no ends with 1, and the home must be just
        // as it was.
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
            // 2,600 files in each of 8 items make 20,800 removals, so the interrupt has time to
            // arrive between the first item and the last.
            for (int file = 0; file < 2600; ++file)
                QVERIFY(Fixture::makeFile(folder + "/f" + QByteArray::number(file), 4096));
        }
        // Counts the cache folders still on disk, which is the outside view of how far the clean
        // has come.
        const auto left = [&] {
            return QDir(QFile::decodeName(home + "/Library/Caches"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .size();
        };
        QProcess p;
        p.start(binary_, {"clean", "--home", dir.path(), "--delete", "--yes"});
        QVERIFY(p.waitForStarted());
        // Spins until the first folder is gone, so the clean is certainly under way when the
        // process is frozen.
        while (running(p) && left() == itemCount) {
        }
        // While the process stands still the count cannot change, so leftAtInterrupt belongs to
        // the very moment the signal arrives.
        freeze(p.processId());
        const int leftAtInterrupt = left();
        ::kill(p.processId(), SIGINT);
        ::kill(p.processId(), SIGCONT);
        const Run r = finish(p);
        QVERIFY2(!sanitizerSpoke(r.err), r.err.constData());
        // A condition of the test itself: with 2 or fewer left, the bound below would hold even if
        // everything had been deleted. With 7 left, at least 5 must remain.
        QVERIFY(leftAtInterrupt > 2);
        QCOMPARE(r.code, 130);
        // The item being removed, and at most the next one already under way, may still go.
        QVERIFY(left() >= leftAtInterrupt - 2);
        QVERIFY(r.err.startsWith("Stopped \u2014 "));
        QVERIFY(r.err.endsWith(" not attempted.\n"));
        // How many items were done depends on timing, so the numbers are left open. One digit is
        // enough, as there are 8 items.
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
            // The items are made by hand, without a scan. They are marked safe so that selectSafe
            // takes all three.
            items.append(ScanItem(path, QString::fromLatin1(name), 8192, std::nullopt,
                                  CleanupCategory::appCaches, Risk::safe));
        }
        Session model(Core::ScanContext(home), items);
        model.selectSafe();
        model.setPermanentDelete(true);
        // Stopped while the first entry is under way: it finishes, nothing more starts.
        QSemaphore stopped;
        // Atomic because the gate is called away from this thread. It has to be: it blocks until
        // this thread has run the queued call, which would never happen if both were the same
        // thread.
        std::atomic<int> steps{0};
        model.setStepGate([&] {
            if (steps++ > 0)
                return;
            // Queued, so that stopPlan runs in the model's own thread while the first entry waits
            // in the gate.
            QMetaObject::invokeMethod(
                &model,
                [&] {
                    model.stopPlan();
                    stopped.release();
                },
                Qt::QueuedConnection);
            // Holds the first entry until the stop is registered. Without it the plan could move
            // on to the second entry first, and the count of 1 below would depend on timing.
            stopped.acquire();
        });
        // Connected before clean is called, so the signal cannot be missed.
        QSignalSpy finished(&model, &Session::planFinished);
        model.clean();
        // The wait runs the event loop, which also delivers the queued stop. Blocking here in
        // another way would leave the gate waiting.
        QVERIFY(finished.wait(30000));
        QCOMPARE(model.cleanDone(), 1);
        QCOMPARE(model.cleanTotal(), 3);
        QCOMPARE(model.phase(), Session::Phase::Finished);
        // The outcome speaks of 1 of 3 and of 2 not attempted, and the failures stay empty: an
        // entry that was not tried is not one that failed.
        QCOMPARE(outcomeSummary(model.lastOutcome(), Audience::window),
                 "1 of 3 items cleaned \u2014 2 not attempted. Deleted 1 item (" + byteText(8192) +
                     ") permanently.");
        QVERIFY(model.failures().isEmpty());
        QCOMPARE(model.foundCount(), 2);
        QCOMPARE(model.selectedItems().size(), 2);
        for (const ScanItem& item : model.selectedItems())
            QVERIFY(QFileInfo::exists(QFile::decodeName(item.url + "/blob")));
        // The next plan runs whole again.
        QObject::disconnect(&model, &Session::cleanDoneChanged, &model, nullptr);
        model.setPermanentDelete(true);
        // The gate is still installed, but steps is past 0 by now, so it returns at once and the
        // two remaining entries run through.
        model.clean();
        QVERIFY(finished.wait(30000));
        // The count starts anew with each plan: 2 for this one, not 3 for both together.
        QCOMPARE(model.cleanDone(), 2);
        QCOMPARE(model.foundCount(), 0);
    }

    void terminalTextKeepsOneLinePerName() {
        // A newline or a tab in a file name is shown as a backslash and a letter, so a name cannot
        // break a table or a list of failures into additional lines.
        QCOMPARE(terminalText("/h/a\nb\tc"), QStringLiteral("/h/a\\nb\\tc"));
        QCOMPARE(terminalText("/h/\xff"), QString::fromUtf8("/h/\xef\xbf\xbd"));
    }
};

// Runs with a QCoreApplication, so the tests need no display but still have the event loop that
// signals and queued calls depend on. The include after it brings in the meta-object code, needed
// here because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
