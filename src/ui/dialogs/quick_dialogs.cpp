/*
 * Asks the user questions by emitting a signal and parking the caller's callback until an answer
 * arrives. An asking method first clears what is still open, then either gives up at once when
 * nothing is connected to its signal, or stores the callback and emits. The answer methods take
 * the stored callback out before calling it, turning URLs into byte paths on the way. The folder
 * browsing methods keep no state: they decode incoming URLs with localPath() and build outgoing
 * ones with folderUrl().
 */
#include "ui/dialogs/quick_dialogs.h"

#include "ui/dialogs/file_reveal.h"
#include "ui/dialogs/folder_places.h"

#include "core/byte_text.h"

#include <QFile>
#include <QMetaMethod>

QuickDialogs::QuickDialogs(const FilePath& home, QObject* parent) : QObject(parent), home_(home) {
    // A reveal that no file manager answers tells where the item is instead.
    FileReveal::setUnansweredNotice(
        [this](const QString& text, const QString& path) { emit noticeRequested(text, path); });
}

// The handler set in the constructor captures `this`, so it has to be taken away before the object
// is gone.
QuickDialogs::~QuickDialogs() {
    FileReveal::setUnansweredNotice(nullptr);
}

// Folder and save questions end with no value, while an alert's callback is dropped without being
// called, so its caller hears nothing.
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
    // With no receiver the signal would go nowhere and the caller would wait for ever, so `done`
    // runs here, before this method returns, and is never stored.
    if (!isSignalConnected(QMetaMethod::fromSignal(&QuickDialogs::folderRequested))) {
        done(std::nullopt);
        return;
    }
    // Stored before the emit, because a directly connected receiver may call answerFolder() while
    // the signal is still being delivered.
    folderDone_ = std::move(done);
    emit folderRequested(message, confirmTitle);
}

// Unlike the two choosers, this does not call `done` when the question cannot be shown, so a
// caller must not count on hearing back.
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

void QuickDialogs::notice(const QString& text) {
    emit noticeRequested(text, QString());
}

void QuickDialogs::answerFolder(const QUrl& folder) {
    // The first answer empties the member, so a repeated one, or one that follows a cancel, finds
    // nothing to call. A URL that localPath() rejects reaches the callback as no value, just like
    // a cancel.
    if (auto done = std::exchange(folderDone_, nullptr))
        done(localPath(folder));
}

void QuickDialogs::answerAlert(int button) {
    // Only 1 selects moveAnyway; 0, or an unexpected number such as 2 or -1, counts as choosing
    // another folder.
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

QUrl QuickDialogs::homeFolderUrl() const {
    return QUrl::fromLocalFile(QFile::decodeName(home_));
}

QUrl QuickDialogs::folderUrl(const FilePath& path) {
    // The text from fileUri() is already encoded, so StrictMode takes it as it stands instead of
    // repairing it as the tolerant mode would.
    return QUrl(FileReveal::fileUri(path), QUrl::StrictMode);
}

QVariantList QuickDialogs::drives() const {
    QVariantList list;
    for (const FolderPlaces::Drive& drive : FolderPlaces::drives(home_)) {
        // A negative `available` leaves the free text empty, whereas 0 is still written out as a
        // size.
        list.append(
            QVariantMap{{QStringLiteral("name"), drive.name},
                        {QStringLiteral("url"), folderUrl(drive.path)},
                        {QStringLiteral("removable"), drive.removable},
                        {QStringLiteral("home"), drive.home},
                        {QStringLiteral("free"),
                         drive.available >= 0 ? byteText(drive.available) + QStringLiteral(" free")
                                              : QString()}});
    }
    return list;
}

QVariantList QuickDialogs::files(const QUrl& folder) const {
    QVariantList list;
    const auto path = localPath(folder);
    // A folder that is not local gives an empty list, which the caller cannot tell from a folder
    // without files.
    if (!path)
        return list;
    for (const auto& [inside, size] : FolderPlaces::files(*path)) {
        list.append(QVariantMap{{QStringLiteral("name"), QFile::decodeName(lastComponent(inside))},
                                {QStringLiteral("size"), byteText(size)}});
    }
    return list;
}

QVariantList QuickDialogs::subfolders(const QUrl& folder) const {
    QVariantList list;
    const auto path = localPath(folder);
    if (!path)
        return list;
    for (const FilePath& inside : FolderPlaces::subfolders(*path)) {
        // The name is decoded text for display, but the URL is built from the original bytes, so
        // it leads back to the same folder through localPath().
        list.append(QVariantMap{{QStringLiteral("name"), QFile::decodeName(lastComponent(inside))},
                                {QStringLiteral("url"), folderUrl(inside)}});
    }
    return list;
}

QUrl QuickDialogs::parentFolder(const QUrl& folder) const {
    const auto path = localPath(folder);
    if (!path)
        return folder;
    const FilePath trimmed = trimmedPath(*path);
    // For "/srv/data" the last slash is at 4, so the parent is "/srv". For "/srv" it is at 0,
    // where left(0) would be empty, so the root is used instead.
    const qsizetype slash = trimmed.lastIndexOf('/');
    return folderUrl(slash <= 0 ? FilePath("/") : trimmed.left(slash));
}

QString QuickDialogs::makeFolder(const QUrl& folder, const QString& name) const {
    const auto path = localPath(folder);
    // An empty text would read as success, so a folder that is not local has to return a message.
    if (!path)
        return QStringLiteral("That folder is not on this computer.");
    return FolderPlaces::makeFolder(*path, name);
}
