/*
 * Passes questions to connected dialogs through signals and hands the replies to the callbacks
 * waiting for them. An asking method runs cancelPending(), checks that its signal has a receiver,
 * stores the callback and emits; the matching answer method empties that slot and calls what was
 * in it. Chosen URLs go through localPath(), which yields no value unless they hold a local,
 * non-empty path.
 */
#include "ui/quick_dialogs.h"

#include "rules/rules.h"

#include <QFile>
#include <QMetaMethod>

QuickDialogs::QuickDialogs(QObject* parent) : QObject(parent) {}

QuickDialogs::~QuickDialogs() = default;

// std::exchange leaves each member empty before its callback runs, so a callback that leads back
// here is not called twice.
void QuickDialogs::cancelPending() {
    // Take each callback before calling it: an answer may ask the next question at once.
    if (auto done = std::exchange(folderDone_, nullptr))
        done(std::nullopt);
    if (auto done = std::exchange(saveDone_, nullptr))
        done(std::nullopt);
    // An alert left unanswered stays on the safe side: the user gets to choose again.
    alertDone_ = nullptr;
}

void QuickDialogs::chooseFolder(const QString& message, const QString& confirmTitle,
                                std::function<void(std::optional<FilePath>)> done) {
    cancelPending();
    // `done` may run before this method returns, so a caller must have its own state ready before
    // asking.
    if (!isSignalConnected(QMetaMethod::fromSignal(&QuickDialogs::folderRequested))) {
        done(std::nullopt);
        return;
    }
    folderDone_ = std::move(done);
    emit folderRequested(message, confirmTitle);
}

void QuickDialogs::sameDiskAlert(const QString& message, const QString& informativeText,
                                 const QString& firstButton, const QString& secondButton,
                                 std::function<void(SameDiskChoice)> done) {
    cancelPending();
    if (!isSignalConnected(QMetaMethod::fromSignal(&QuickDialogs::alertRequested)))
        return; // nobody to ask: the move does not happen
    alertDone_ = std::move(done);
    emit alertRequested(message, informativeText, firstButton, secondButton);
}

void QuickDialogs::chooseSaveFile(const QString& suggestedName,
                                  std::function<void(std::optional<FilePath>)> done) {
    cancelPending();
    if (!isSignalConnected(QMetaMethod::fromSignal(&QuickDialogs::saveRequested))) {
        done(std::nullopt);
        return;
    }
    saveDone_ = std::move(done);
    emit saveRequested(suggestedName);
}

void QuickDialogs::answerFolder(const QUrl& folder) {
    // With no folder question open, the URL is ignored.
    if (auto done = std::exchange(folderDone_, nullptr))
        done(localPath(folder));
}

void QuickDialogs::answerAlert(int button) {
    // A number other than 1 gives the same result as the first button.
    if (auto done = std::exchange(alertDone_, nullptr))
        done(button == 1 ? SameDiskChoice::moveAnyway : SameDiskChoice::chooseAnotherFolder);
}

void QuickDialogs::answerSave(const QUrl& file) {
    if (auto done = std::exchange(saveDone_, nullptr))
        done(localPath(file));
}

std::optional<FilePath> QuickDialogs::localPath(const QUrl& url) {
    if (url.isEmpty() || !url.isLocalFile())
        return std::nullopt;
    // The URL's percent-encoded path holds the exact bytes of the name.
    const FilePath path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The home is asked for on each call rather than kept in this object.
QUrl QuickDialogs::homeFolderUrl() const {
    return QUrl::fromLocalFile(QFile::decodeName(Rules::home()));
}
