#include "cli/scan_output.h"
#include "support/fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The headless scan, run as a user would run it.
class CliTest : public QObject {
    Q_OBJECT
    QString binary_;

    struct Run {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QStringList& args) {
        QProcess p;
        p.start(binary_, args);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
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
    }
    void badArgumentsPrintOneUsageLine() {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("usage: halcyra scan"));
        QVERIFY(r.out.isEmpty());
    }

    void helpAndVersion() {
        QCOMPARE(run({"--version"}).code, 0);
        QVERIFY(run({"--version"}).out.startsWith("halcyra "));
        const Run help = run({"scan", "--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("--home DIR"));
    }

    void missingHomeIsAClearError() {
        const Run r = run({"scan", "--home", "/nonexistent/halcyra-home"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("is not a folder"));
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
            for (const char* key : {"category", "risk", "bytes", "modified", "path",
                                    "displayName", "note", "selected"})
                QVERIFY2(object.contains(QLatin1String(key)), key);
        }

        const Run csv = run({"scan", "--home", home.path(), "--csv", "-"});
        QCOMPARE(csv.code, 0);
        QVERIFY(csv.out.startsWith("category,risk,selected,size_bytes,size,last_modified,path,note\n"));
        QCOMPARE(csv.out.count('\n'), json.out.count('\n') + 1);
    }

    void terminalTextKeepsOneLinePerName() {
        QCOMPARE(terminalText("/h/a\nb\tc"), QStringLiteral("/h/a\\nb\\tc"));
        QCOMPARE(terminalText("/h/\xff"), QString::fromUtf8("/h/\xef\xbf\xbd"));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
