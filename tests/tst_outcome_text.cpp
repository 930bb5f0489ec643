/*
 * Pins the exact sentences that outcomeText, cleanQuestion, confirmButtonTitle and cleanSummary
 * return. Each test is a table of inputs and full expected texts, with a short slot that compares
 * them, so a change of wording has to be made here as well. Sizes and system errors are produced
 * with byteText and strerror at run time, which ties the tables to the sentences around them and
 * not to number formats or the C library's messages. The cases need no files and share no state.
 */
#include "clean/changed_midway.h"
#include "clean/outcome_text.h"
#include "core/byte_text.h"
#include "words/clean_words.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <tuple>

// Makes the three types usable as values in QVariant, which is how test table columns carry them.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(EffectCounts)
Q_DECLARE_METATYPE(CleanTally)

namespace {

// Takes the message from the running system, so the expected texts hold whatever its language. The
// result is copied into a QString at once because strerror may reuse its buffer.
QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Counts given as (effect, items, bytes).
EffectCounts counts(std::initializer_list<std::tuple<CleanEffect, qint64, qint64>> entries) {
    // Effects that are not named keep the defaults of EffectCounts. The enumerator's value is the
    // index into both arrays, and an effect given twice would keep the last entry, not the sum.
    EffectCounts result;
    for (const auto& [effect, items, bytes] : entries) {
        result.items[std::size_t(effect)] = items;
        result.bytes[std::size_t(effect)] = bytes;
    }
    return result;
}

} // namespace

// The words the window, the terminal and the failure list show for every outcome code.
class OutcomeTextTest : public QObject {
    Q_OBJECT

private slots:
    void everyCodeReadsAsBefore_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("text");
        // Taking a const Failure& lets the rows pass a braced list, in the order code, error
        // number, detail. Members left out keep their defaults.
        const auto row = [](const char* name, const Failure& failure, const QString& text) {
            QTest::newRow(name) << failure << text;
        };
        // Sets `fromTrash`, which picks between two endings for the same code: "left in the Trash"
        // here and "left where it is" without it.
        const auto inTrash = [](OutcomeCode code) {
            return Failure{.code = code, .fromTrash = true};
        };

        row("protected location", {OutcomeCode::protectedLocation},
            QStringLiteral("Protected location — skipped"));
        row("already gone", {OutcomeCode::alreadyGone}, QStringLiteral("Already gone"));
        row("changed since the scan", {OutcomeCode::changedSinceScan},
            QStringLiteral("Changed since the scan \u2014 scan again"));
        row("not a file", {OutcomeCode::notAFile}, QStringLiteral("Not a file"));
        row("shared link", {OutcomeCode::sharedLink},
            QStringLiteral("Shared with another file — skipped"));
        row("holds a mount", {OutcomeCode::holdsMount},
            QStringLiteral("Holds a mounted folder — unmount it first"));
        row("destination inside", {OutcomeCode::destinationInside},
            QStringLiteral("The destination lies inside the item"));
        row("tool failed", {OutcomeCode::toolFailed},
            QStringLiteral("xcrun simctl delete unavailable failed"));
        // The failed command comes from the detail and is put in front of "failed", whereas the
        // row above gives only a code and gets a fixed command.
        row("engine failed", {OutcomeCode::engineFailed, 0, "docker builder prune -a -f"},
            QStringLiteral("docker builder prune -a -f failed"));
        row("engine gone", {OutcomeCode::engineGone},
            QStringLiteral("Its container engine is no longer found — nothing was pruned"));
        // The same cause reads differently by action: this row says the item was not moved, the
        // next that nothing was removed. Both end with the system's message for the error number.
        row("not removable", {OutcomeCode::notRemovable, EPERM},
            QStringLiteral("Part of it cannot be removed, so it was not moved: ") +
                systemText(EPERM));
        row("not deletable", {OutcomeCode::notDeletable, EACCES},
            QStringLiteral("Part of it cannot be removed, so nothing was removed: ") +
                systemText(EACCES));
        // Uses both extra members: the destination, spaces included, goes into the middle and the
        // system's message to the end.
        row("partly moved", {OutcomeCode::partlyMoved, EACCES, "/media/drive/My App 2"},
            QStringLiteral("Copied to /media/drive/My App 2, but part of it is still here: ") +
                systemText(EACCES));
        // The lone byte 0xE9 is no complete UTF-8 sequence, so the path is shown with U+FFFD in
        // its place and the rest of the sentence survives.
        row("partly moved to a name that is not UTF-8",
            {OutcomeCode::partlyMoved, EPERM, "/media/drive/caf\xe9"},
            QStringLiteral("Copied to /media/drive/caf\uFFFD, but part of it is still here: ") +
                systemText(EPERM));
        row("Trash folder not made", {OutcomeCode::trashNotMade, EROFS},
            QStringLiteral("Could not make the Trash folder: ") + systemText(EROFS));
        row("no Trash on the volume", {OutcomeCode::noVolumeTrash},
            QStringLiteral("Cannot be moved to a Trash on this drive — delete it instead"));
        row("Trash not opened", {OutcomeCode::trashNotOpened, EACCES},
            QStringLiteral("Could not open the Trash: ") + systemText(EACCES));
        row("Trash not written", {OutcomeCode::trashNotWritten, ENOSPC},
            QStringLiteral("Could not write to the Trash: ") + systemText(ENOSPC));
        // A plain system error has no sentence of its own; the text is the system's message alone.
        row("system error", Failure::system(ENOSPC), systemText(ENOSPC));
        // Built the same way as the row above, but this one error value is recognised and gets its
        // own sentence instead of a strerror text.
        row("changed midway", Failure::system(changedMidwayError),
            QStringLiteral("Something changed while it was being worked on"));
        // The same code as the next row. Only `fromTrash` differs, and it changes the whole
        // sentence.
        row("not in the Trash", inTrash(OutcomeCode::notThere),
            QStringLiteral("No longer in the Trash"));
        row("not where it was moved", {OutcomeCode::notThere},
            QStringLiteral("No longer where it was moved"));
        row("place protected, in the Trash", inTrash(OutcomeCode::placeProtected),
            QStringLiteral("Its original place is protected — left in the Trash"));
        row("place protected, moved", {OutcomeCode::placeProtected},
            QStringLiteral("Its original place is protected — left where it is"));
        row("way back replaced, in the Trash", inTrash(OutcomeCode::wayBackReplaced),
            QStringLiteral("A folder on the way back was replaced — left in the Trash"));
        row("way back replaced, moved", {OutcomeCode::wayBackReplaced},
            QStringLiteral("A folder on the way back was replaced — left where it is"));
        row("original folder gone, in the Trash", inTrash(OutcomeCode::originalFolderGone),
            QStringLiteral("Its original folder is gone — left in the Trash"));
        row("original folder gone, moved", {OutcomeCode::originalFolderGone},
            QStringLiteral("Its original folder is gone — left where it is"));
        row("original folder mounted over, in the Trash",
            inTrash(OutcomeCode::originalFolderMounted),
            QStringLiteral("Its original folder is on another drive now — left in the Trash"));
        // The detail is shown as given, here a bare file name, and the error number of 0 adds
        // nothing to the text.
        row("place taken", {OutcomeCode::placeTaken, 0, "notes.txt"},
            QStringLiteral("Something already exists at notes.txt"));
        row("copied back partly", {OutcomeCode::copiedBackPartly, EPERM},
            QStringLiteral("Copied, but the original could not be removed: ") + systemText(EPERM));
    }
    void everyCodeReadsAsBefore() {
        QFETCH(Failure, failure);
        QFETCH(QString, text);
        QCOMPARE(outcomeText(failure), text);
    }

    // Before a clean, the terminal's question, the sheet's question and its button name every
    // action the plan takes, with counts and sizes.
    void questionsNameEveryAction_data() {
        QTest::addColumn<EffectCounts>("plan");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("button");
        using E = CleanEffect;
        // The sizes go through byteText, so these rows check where a size stands and not how it is
        // formatted.
        const QString mb130 = byteText(130'000'000), gb12 = byteText(1'200'000'000);
        // One plan gives two texts: a question in sentence case with a question mark, and a button
        // title in capitals that leaves out "the" before "Trash". A count of 1 takes the singular.
        QTest::newRow("trash") << counts({{E::trashed, 1, 62'900'000}})
                               << "Move 1 item (" + byteText(62'900'000) + ") to the Trash?"
                               << "Move 1 Item (" + byteText(62'900'000) + ") to Trash";
        // Emptying is named before moving, and two actions are joined by "and". Each keeps its own
        // count and size; they are not added up.
        QTest::newRow("logs emptied, the rest trashed")
            << counts({{E::emptied, 2, 130'000'000}, {E::trashed, 3, 1'200'000'000}})
            << "Empty 2 logs (" + mb130 + ") and move 3 items (" + gb12 + ") to the Trash?"
            << "Empty 2 Logs (" + mb130 + ") and Move 3 Items (" + gb12 + ") to Trash";
        // The word "permanently" closes the part about deleting and does not extend to the emptied
        // log.
        QTest::newRow("logs emptied, the rest deleted")
            << counts({{E::emptied, 1, 130'000'000}, {E::deleted, 3, 1'200'000'000}})
            << "Empty 1 log (" + mb130 + ") and delete 3 items (" + gb12 + ") permanently?"
            << "Empty 1 Log (" + mb130 + ") and Delete 3 Items (" + gb12 + ") Permanently";
        // With three actions the first two are separated by a comma and only the last takes "and".
        // Singular and plural are chosen per action: 1 log, 2 items, 1 item.
        QTest::newRow("three actions")
            << counts({{E::emptied, 1, 130'000'000},
                       {E::trashed, 2, 1'200'000'000},
                       {E::deleted, 1, 130'000'000}})
            << "Empty 1 log (" + mb130 + "), move 2 items (" + gb12 +
                   ") to the Trash and delete 1 item (" + mb130 + ") permanently?"
            << "Empty 1 Log (" + mb130 + "), Move 2 Items (" + gb12 +
                   ") to Trash and Delete 1 Item (" + mb130 + ") Permanently";
    }
    void questionsNameEveryAction() {
        QFETCH(EffectCounts, plan);
        QFETCH(QString, question);
        QFETCH(QString, button);
        QCOMPARE(cleanQuestion(plan), question);
        QCOMPARE(confirmButtonTitle(plan), button);
    }

    // After a clean, the summary says what each action really did, counts what failed, names
    // only the bytes of what succeeded, and never calls a failure done. The terminal has no
    // Undo to offer.
    void summariesSayWhatHappened_data() {
        QTest::addColumn<CleanTally>("tally");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("terminal");
        using E = CleanEffect;
        const QString gb12 = byteText(1'200'000'000), mb60 = byteText(60'000'000);
        // Begins with a space because it is appended straight after the full stop of the first
        // sentence.
        const QString trashWindow = QStringLiteral(
            " The space comes back when the Trash is emptied; Undo works until then.");
        // Shortens the rows to what they vary: the second member is fixed at 0, and the last two
        // default to nothing left unattempted and no destination.
        const auto tally = [](EffectCounts done, qint64 failed, qint64 notAttempted = 0,
                              QString destination = {}) {
            return CleanTally{done, 0, failed, notAttempted, destination};
        };
        QTest::newRow("trashed")
            << tally(counts({{E::trashed, 3, 1'200'000'000}}), 0)
            << "Moved 3 items (" + gb12 + ") to the Trash." + trashWindow
            << "Moved 3 items (" + gb12 +
                   ") to the Trash. They can be restored from the Trash; emptying the Trash frees "
                   "the space.";
        // For a single item the terminal's follow-up changes from "They" to "It", not just the
        // count. The window's sentence stays the same.
        QTest::newRow("one trashed")
            << tally(counts({{E::trashed, 1, 60'000'000}}), 0)
            << "Moved 1 item (" + mb60 + ") to the Trash." + trashWindow
            << "Moved 1 item (" + mb60 +
                   ") to the Trash. It can be restored from the Trash; emptying the Trash frees "
                   "the space.";
        // Nothing went to the Trash, so there is no hint about restoring or freeing space, and
        // window and terminal share one text.
        const QString emptiedAndDeleted =
            "Emptied 1 log (" + mb60 + ") and deleted 3 items (" + gb12 + ") permanently.";
        QTest::newRow("emptied and deleted")
            << tally(counts({{E::emptied, 1, 60'000'000}, {E::deleted, 3, 1'200'000'000}}), 0)
            << emptiedAndDeleted << emptiedAndDeleted;
        // The total is worked out from the parts: 3 deleted and 2 failed make "3 of 5". The size
        // covers the 3 that succeeded.
        const QString some =
            "3 of 5 items cleaned — 2 could not be, see the list. Deleted 3 items (" + gb12 +
            ") permanently.";
        QTest::newRow("some failed")
            << tally(counts({{E::deleted, 3, 1'200'000'000}}), 2) << some << some;
        // With nothing done, the "x of y" form and the list of actions give way to "Nothing was
        // cleaned".
        const QString none =
            QStringLiteral("Nothing was cleaned — 5 items could not be, see the list.");
        QTest::newRow("all failed") << tally({}, 5) << none << none;
        const QString one =
            QStringLiteral("Nothing was cleaned — 1 item could not be, see the list.");
        QTest::newRow("the one failed") << tally({}, 1) << one << one;
        // Items never reached count towards the total as well: 2 deleted, 1 failed and 2 not
        // attempted make 5. They are named apart from the failure, after a semicolon.
        const QString stopped = "2 of 5 items cleaned — 1 could not be, see the list; 2 not "
                                "attempted. Deleted 2 items (" +
                                mb60 + ") permanently.";
        QTest::newRow("stopped") << tally(counts({{E::deleted, 2, 60'000'000}}), 1, 2) << stopped
                                 << stopped;
        // Moving to a destination speaks of projects instead of items and names the folder. No
        // hint about the Trash follows.
        const QString moved = "Moved 2 projects (" + gb12 + ") to /media/archive.";
        QTest::newRow("moved to a drive")
            << tally(counts({{E::moved, 2, 1'200'000'000}}), 0, 0, QStringLiteral("/media/archive"))
            << moved << moved;
    }
    void summariesSayWhatHappened() {
        QFETCH(CleanTally, tally);
        QFETCH(QString, window);
        QFETCH(QString, terminal);
        QCOMPARE(cleanSummary(tally, Audience::window), window);
        QCOMPARE(cleanSummary(tally, Audience::terminal), terminal);
        // These look at the expected texts, but a failed comparison above would already have
        // returned, so they hold for the real output too. They keep a future row from bringing in
        // "Done", or an "Undo" in the terminal.
        QVERIFY(!window.contains(QStringLiteral("Done")));
        QVERIFY(!terminal.contains(QStringLiteral("Undo")));
    }
};

QTEST_GUILESS_MAIN(OutcomeTextTest)
#include "tst_outcome_text.moc"
