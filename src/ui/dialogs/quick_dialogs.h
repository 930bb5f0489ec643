#pragma once

#include "words/worded_dialogs.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The session's questions asked with the window's own dialogs. Each question becomes a signal
// that the QML dialog host answers by calling back later; the model's callback runs then, on
// the GUI thread, so no event loop is ever nested. A question nobody can show is answered at
// once as cancelled, and a new question first cancels one still open.
class QuickDialogs : public QObject, public WordedDialogs {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the dialogs.")

public:
    // `home` is the folder the folder chooser opens at, and the drive that frees no space.
    explicit QuickDialogs(const FilePath& home, QObject* parent = nullptr);
    ~QuickDialogs() override;

    using WordedDialogs::sameDiskAlert;
    void chooseFolder(const QString& message, const QString& confirmTitle,
                      std::function<void(std::optional<FilePath>)> done) override;
    void sameDiskAlert(const QString& message, const QString& informativeText,
                       const QString& firstButton, const QString& secondButton,
                       std::function<void(SameDiskChoice)> done) override;
    void chooseSaveFile(const QString& suggestedName,
                        std::function<void(std::optional<FilePath>)> done) override;
    void notice(const QString& text) override;

    // Answers from QML. An empty URL is a cancel.
    Q_INVOKABLE void answerFolder(const QUrl& folder);
    // 0: the first button (the default), 1: the second.
    Q_INVOKABLE void answerAlert(int button);
    Q_INVOKABLE void answerSave(const QUrl& file);

    // A local file URL's path as the file system's bytes.
    static std::optional<FilePath> localPath(const QUrl& url);
    // Where the save chooser starts.
    Q_INVOKABLE QUrl homeFolderUrl() const;

    // For the folder chooser: the drives beside the folders ({name, url, removable, home}),
    // the folders inside one ({name, url}), a folder's parent (itself at the top), and a new
    // folder (an empty text, or why it could not be made).
    Q_INVOKABLE QVariantList drives() const;
    Q_INVOKABLE QVariantList subfolders(const QUrl& folder) const;
    // The files directly inside a folder ({name, size}, the size as the window writes sizes).
    Q_INVOKABLE QVariantList files(const QUrl& folder) const;
    Q_INVOKABLE QUrl parentFolder(const QUrl& folder) const;
    Q_INVOKABLE QString makeFolder(const QUrl& folder, const QString& name) const;
    // A file URL made from the path's exact bytes.
    static QUrl folderUrl(const FilePath& path);

signals:
    void folderRequested(const QString& message, const QString& confirmTitle);
    void alertRequested(const QString& message, const QString& informativeText,
                        const QString& firstButton, const QString& secondButton);
    void saveRequested(const QString& suggestedName);
    // A short line; `copyText`, when not empty, is offered by a Copy Path button.
    void noticeRequested(const QString& text, const QString& copyText);

private:
    void cancelPending();

    FilePath home_;

    std::function<void(std::optional<FilePath>)> folderDone_;
    std::function<void(SameDiskChoice)> alertDone_;
    std::function<void(std::optional<FilePath>)> saveDone_;
};
