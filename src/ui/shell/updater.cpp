/*
 * Fetches the feed, picks its highest version and compares that with the running one. start() arms
 * a timer whose first firing comes after a minute and later ones a day apart; the user's request
 * takes the same path through check(), with a flag that decides whether failures and "nothing new"
 * are reported. One flag marks a request in flight, so no two overlap, and it also feeds the
 * property that enables the user's command. Results leave as signals once the reply has finished.
 */
#include "ui/shell/updater.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>
#include <QXmlStreamReader>

#ifndef HALCYRA_APPCAST_URL
#define HALCYRA_APPCAST_URL ""
#endif

namespace {

constexpr int dailyMs = 24 * 60 * 60 * 1000;
constexpr int firstCheckMs = 60 * 1000;

bool isNewer(const QString& candidate, const QString& current) {
    // Compared number by number, not as text: 1.10.0 is newer than 1.9.0, though it sorts before
    // it as a string.
    return QVersionNumber::compare(QVersionNumber::fromString(candidate),
                                   QVersionNumber::fromString(current)) > 0;
}

} // namespace

QUrl Updater::configuredFeed() {
    return QUrl(QStringLiteral(HALCYRA_APPCAST_URL));
}

bool Updater::startsAutomatically() {
    // Only the variable's presence matters, whatever its value.
    return !qEnvironmentVariableIsSet("XCTestConfigurationFilePath");
}

Updater::Updater(QUrl feed, QString currentVersion, QObject* parent)
    : QObject(parent), feed_(std::move(feed)), currentVersion_(std::move(currentVersion)) {
    schedule_.setInterval(firstCheckMs);
    schedule_.setSingleShot(true);
    connect(&schedule_, &QTimer::timeout, this, [this] {
        check(false);
        // The timer is single shot, so each firing must arm the next. Passing the interval also
        // replaces the first minute's, and this happens whatever the outcome of the check.
        schedule_.start(dailyMs);
    });
}

Updater::~Updater() = default;

void Updater::start() {
    if (started_)
        return;
    started_ = true;
    if (feed_.isValid() && !feed_.isEmpty())
        schedule_.start();
    emit canCheckForUpdatesChanged();
}

bool Updater::canCheckForUpdates() const {
    return started_ && feed_.isValid() && !feed_.isEmpty() && !checking_;
}

void Updater::setChecking(bool on) {
    if (on == checking_)
        return;
    checking_ = on;
    emit canCheckForUpdatesChanged();
}

void Updater::checkForUpdates() {
    if (canCheckForUpdates())
        check(true);
}

void Updater::check(bool userInitiated) {
    // A daily check that falls due during another request is dropped, not queued; the timer brings
    // the next one a day later.
    if (checking_ || feed_.isEmpty())
        return;
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    setChecking(true);
    QNetworkRequest request(feed_);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] {
        // Deletion is deferred because this runs inside the reply's own signal; the error and data
        // below can still be read.
        reply->deleteLater();
        // Cleared before any outcome is emitted, so a slot handling one may already start another
        // check.
        setChecking(false);
        if (reply->error() != QNetworkReply::NoError) {
            if (userInitiated)
                emit checkFailed(reply->errorString());
            return;
        }
        const auto release = newestRelease(reply->readAll());
        if (release && isNewer(release->version, currentVersion_))
            emit updateAvailable(release->version, release->title, release->link);
        else if (userInitiated && release)
            emit upToDate(currentVersion_);
        else if (userInitiated)
            emit checkFailed(QStringLiteral("The update feed could not be read."));
    });
}

std::optional<Updater::Release> Updater::newestRelease(const QByteArray& appcast) {
    QXmlStreamReader xml(appcast);
    std::optional<Release> newest;
    Release current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"item") {
                inItem = true;
                // Starts blank so that an item without a title or link does not inherit the
                // previous item's.
                current = Release{};
            } else if (inItem && name == u"title" && xml.namespaceUri().isEmpty()) {
                current.title = xml.readElementText();
            } else if (inItem && name == u"link" && xml.namespaceUri().isEmpty()) {
                current.link = QUrl(xml.readElementText().trimmed());
            } else if (inItem && name == u"version" && !xml.namespaceUri().isEmpty()) {
                // The appcast's own namespace: <x:version>1.2.0</x:version>.
                current.version = xml.readElementText().trimmed();
            } else if (inItem && name == u"enclosure") {
                const auto attributes = xml.attributes();
                for (const QXmlStreamAttribute& attribute : attributes) {
                    // A version element wins in either order: read earlier, it makes this
                    // attribute be skipped; read later, it overwrites it.
                    if (current.version.isEmpty() && attribute.name() == u"version" &&
                        !attribute.namespaceUri().isEmpty())
                        current.version = attribute.value().toString().trimmed();
                }
                if (current.link.isEmpty())
                    current.link = QUrl(attributes.value(QLatin1String("url")).toString());
            }
        } else if (xml.isEndElement() && xml.name() == u"item") {
            inItem = false;
            // Feed order does not matter, and of two items with the same version the first is
            // kept. Items without a version are passed over.
            if (!current.version.isEmpty() &&
                (!newest || isNewer(current.version, newest->version)))
                newest = current;
        }
    }
    // An error anywhere discards the items already read, so a feed cut off halfway yields nothing
    // rather than a partial answer.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}
