#include "clean/changed_midway.h"
#include "clean/outcome_text.h"

#include <QTest>

#include <cerrno>
#include <cstring>

Q_DECLARE_METATYPE(Failure)

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The words the window, the terminal and the failure list show for every outcome code.
class OutcomeTextTest : public QObject {
    Q_OBJECT

private slots:
    void everyCodeReadsAsBefore_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, const Failure& failure, const QString& text) {
            QTest::newRow(name) << failure << text;
        };
        const auto inTrash = [](OutcomeCode code) {
            return Failure{.code = code, .fromTrash = true};
        };

        row("protected location", {OutcomeCode::protectedLocation},
            QStringLiteral("Protected location — skipped"));
        row("already gone", {OutcomeCode::alreadyGone}, QStringLiteral("Already gone"));
        row("not a file", {OutcomeCode::notAFile}, QStringLiteral("Not a file"));
        row("shared link", {OutcomeCode::sharedLink},
            QStringLiteral("Shared with another file — skipped"));
        row("holds a mount", {OutcomeCode::holdsMount},
            QStringLiteral("Holds a mounted folder — unmount it first"));
        row("destination inside", {OutcomeCode::destinationInside},
            QStringLiteral("The destination lies inside the item"));
        row("tool failed", {OutcomeCode::toolFailed},
            QStringLiteral("xcrun simctl delete unavailable failed"));
        row("not removable", {OutcomeCode::notRemovable, EPERM},
            QStringLiteral("Part of it cannot be removed, so it was not moved: ") +
                systemText(EPERM));
        row("not deletable", {OutcomeCode::notDeletable, EACCES},
            QStringLiteral("Part of it cannot be removed, so nothing was removed: ") +
                systemText(EACCES));
        row("partly moved", {OutcomeCode::partlyMoved, EACCES, "/media/drive/My App 2"},
            QStringLiteral("Copied to /media/drive/My App 2, but part of it is still here: ") +
                systemText(EACCES));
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
        row("system error", Failure::system(ENOSPC), systemText(ENOSPC));
        row("changed midway", Failure::system(changedMidwayError),
            QStringLiteral("Something changed while it was being worked on"));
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
};

QTEST_GUILESS_MAIN(OutcomeTextTest)
#include "tst_outcome_text.moc"
