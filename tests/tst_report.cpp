#include "model/report.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

ScanItem item(const QByteArray& path, qint64 size, CleanupCategory category = CleanupCategory::logs,
              std::optional<Timestamp> modified = {}, std::optional<QString> note = {}) {
    ScanItem i{path, QString::fromUtf8(lastComponent(path)), size, modified, category, Risk::safe};
    i.note = note;
    return i;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void emptyReportIsTheHeaderLine() {
        QCOMPARE(
            reportText({}, {}),
            QStringLiteral("category,risk,selected,size_bytes,size,last_modified,path,note\n"));
    }

    void rowQuotesTrimsAndFormats() {
        ScanItem backup =
            item("/h/Library/Backups/abc,def/", 1'234'567, CleanupCategory::backups,
                 Timestamp(1'700'000'000), QStringLiteral("Bob's \"work\" phone \u2014 make sure"));
        backup.risk = Risk::review;
        QCOMPARE(reportRow(backup, {backup.id()}),
                 QString::fromUtf8("\"iPhone & iPad Backups\",review,yes,1234567,\"1.2 MB\","
                                   "2023-11-14T22:13:20Z,\"/h/Library/Backups/abc,def\","
                                   "\"Bob's \"\"work\"\" phone \u2014 make sure\""));
        // No date: two commas meet; no note: empty quotes.
        QCOMPARE(reportRow(item("/h/a/b.log", 10), {}),
                 QStringLiteral("\"Oversized Logs\",safe,no,10,\"10 bytes\",,\"/h/a/b.log\",\"\""));
    }

    // A spreadsheet evaluates a cell that begins like a formula; such text is kept as text by a
    // leading apostrophe. Only the start of a cell counts.
    void formulaLikeCells_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("cell");

        const QString formula = QStringLiteral("=HYPERLINK(\"http://x\",\"Ada\") \u2014 make sure");
        QTest::newRow("=") << formula
                           << "\"'=HYPERLINK(\"\"http://x\"\",\"\"Ada\"\") \u2014 make sure\"";
        QTest::newRow("+") << QStringLiteral("+1+2") << QStringLiteral("\"'+1+2\"");
        QTest::newRow("-") << QStringLiteral("-1+2") << QStringLiteral("\"'-1+2\"");
        QTest::newRow("@") << QStringLiteral("@SUM(A1)") << QStringLiteral("\"'@SUM(A1)\"");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
        QTest::newRow("inside, not at the start")
            << QStringLiteral("a=b-c") << QStringLiteral("\"a=b-c\"");
        QTest::newRow("apostrophe already") << QStringLiteral("'=1") << QStringLiteral("\"'=1\"");
        QTest::newRow("space first") << QStringLiteral(" =1") << QStringLiteral("\" =1\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
    }

    void formulaLikeCells() {
        QFETCH(QString, note);
        QFETCH(QString, cell);
        const ScanItem backup = item("/h/=x,y", 10, CleanupCategory::backups, {}, note);
        QCOMPARE(reportRow(backup, {}),
                 QStringLiteral("\"iPhone & iPad Backups\",safe,no,10,\"10 bytes\",,\"/h/=x,y\",") +
                     cell);
    }

    void rowsInterleaveCategoriesBySize() {
        const QList<ScanItem> items = {item("/h/a/small", 1, CleanupCategory::logs),
                                       item("/h/a/big", 300, CleanupCategory::installers),
                                       item("/h/a/mid", 20, CleanupCategory::logs)};
        const QStringList lines = reportText(items, {}).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5); // header, three rows, the empty text after the last feed
        QVERIFY(lines[1].contains(QLatin1String("/h/a/big")));
        QVERIFY(lines[2].contains(QLatin1String("/h/a/mid")));
        QVERIFY(lines[3].contains(QLatin1String("/h/a/small")));
        QVERIFY(lines[4].isEmpty());
    }

    void fileName() {
        QCOMPARE(reportFileName(QDate(2026, 3, 7)),
                 QStringLiteral("Halcyra Report 2026-03-07.csv"));
    }

    void atomicWriteReplacesWholeOrNothing() {
        QTemporaryDir dir;
        const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("r.csv")));
        QVERIFY(writeFileAtomically(target, "first\n"));
        QVERIFY(writeFileAtomically(target, "second\n"));
        QFile file(QFile::decodeName(target));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second\n"));
        // A folder that does not exist: nothing written, no stray temporary file.
        QVERIFY(!writeFileAtomically(QFile::encodeName(dir.filePath("missing/r.csv")), "x"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("r.csv")});
    }
};

QTEST_GUILESS_MAIN(ReportTest)
#include "tst_report.moc"
