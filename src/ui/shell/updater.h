#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class QNetworkReply;

// A small software-update check of our own. The appcast feed (an RSS feed whose items carry a
// version and a download link) is fixed at build time; without one, checking is unavailable.
// Once started, it checks by itself once a day and speaks up only when there is something new;
// "Check for Updates…" checks at once and always reports.
class Updater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the updater.")
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)

public:
    struct Release {
        QString version;
        QString title;
        QUrl link;
    };

    // The feed configured when Halcyra was built; empty when none.
    static QUrl configuredFeed();
    // Should the updater start by itself? Not when a test harness hosts the process.
    static bool startsAutomatically();

    Updater(QUrl feed, QString currentVersion, QObject* parent = nullptr);
    ~Updater() override;

    void start();
    bool isStarted() const { return started_; }
    bool canCheckForUpdates() const;
    QString currentVersion() const { return currentVersion_; }

    Q_INVOKABLE void checkForUpdates();

    // The newest release an appcast lists; nothing when it lists none that can be read.
    static std::optional<Release> newestRelease(const QByteArray& appcast);

signals:
    void canCheckForUpdatesChanged();
    // Outcomes the window shows.
    void updateAvailable(const QString& version, const QString& title, const QUrl& link);
    void upToDate(const QString& version);
    void checkFailed(const QString& reason);

private:
    void check(bool userInitiated);
    void setChecking(bool on);

    QUrl feed_;
    QString currentVersion_;
    bool started_ = false;
    bool checking_ = false;
    QNetworkAccessManager* network_ = nullptr;
    QTimer schedule_;
};
