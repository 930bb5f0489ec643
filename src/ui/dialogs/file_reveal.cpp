/*
 * Tries three ways to show an item, each only when the one before has failed: a D-Bus call that
 * selects it, opening its folder through QDesktopServices, and a line of text for the notice
 * callback. The bus reply arrives through the event loop, so reveal usually returns before the
 * outcome is known. The callback is one slot for the whole process.
 */
#include "ui/dialogs/file_reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QUrl>

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");

// A slash at index 0 or none at all gives the root, so "/data" yields "/" and not an empty path;
// "/data/a.txt" yields "/data".
FilePath containingFolder(const FilePath& path) {
    const FilePath trimmed = trimmedPath(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash <= 0 ? FilePath("/") : trimmed.left(slash);
}

std::function<void(const QString&, const QString&)>& unansweredNotice() {
    static std::function<void(const QString&, const QString&)> notice;
    return notice;
}

void openContainingFolder(const FilePath& path) {
    // The text is already percent-encoded, so strict parsing takes it as it stands instead of
    // correcting it.
    if (QDesktopServices::openUrl(QUrl(FileReveal::containingFolderUri(path), QUrl::StrictMode)))
        return;
    if (const auto& notice = unansweredNotice())
        notice(FileReveal::unansweredText(path), displayText(trimmedPath(path)));
}

} // namespace

namespace FileReveal {

QString fileUri(const FilePath& path) {
    // Percent-encode the raw bytes (QUrl would go through UTF-16 and lose a name that is not
    // UTF-8), so every file reaches the file manager by its exact name.
    static const char hex[] = "0123456789ABCDEF";
    QString uri = QStringLiteral("file://");
    uri.reserve(uri.size() + path.size() * 3);
    for (const char c : path) {
        // Where char is signed, a byte above 127 would be negative and index outside the hex
        // table.
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign is not plain, so a name holding "%20" becomes "%2520" and is not read
        // back as a space.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            uri += QLatin1Char(c);
        } else {
            uri += QLatin1Char('%');
            uri += QLatin1Char(hex[byte >> 4]);
            uri += QLatin1Char(hex[byte & 15]);
        }
    }
    return uri;
}

void setUnansweredNotice(std::function<void(const QString&, const QString&)> notice) {
    unansweredNotice() = std::move(notice);
}

QString unansweredText(const FilePath& path) {
    return QStringLiteral("No file manager opened \u2014 it is in ") +
           displayText(containingFolder(path));
}

QString containingFolderUri(const FilePath& path) {
    return fileUri(containingFolder(path));
}

void reveal(const FilePath& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(path);
        return;
    }
    // Asynchronous: the bus starts an activatable file manager itself, and an unknown service
    // comes back as an error, which falls back to the folder.
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; both must be sent for the signature to
    // match.
    call << QStringList{fileUri(path)} << QString();
    // The watcher has no parent and deletes itself once answered, with deleteLater because its own
    // signal is still being delivered. The path is captured by copy, as reveal has returned by
    // then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, path](QDBusPendingCallWatcher*) {
                         if (watcher->isError())
                             openContainingFolder(path);
                         watcher->deleteLater();
                     });
}

} // namespace FileReveal
