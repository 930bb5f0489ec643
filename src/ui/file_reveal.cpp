#include "ui/file_reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QUrl>

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");

void openContainingFolder(const FilePath& path) {
    QDesktopServices::openUrl(QUrl(FileReveal::containingFolderUri(path), QUrl::StrictMode));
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
        const auto byte = static_cast<unsigned char>(c);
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

QString containingFolderUri(const FilePath& path) {
    FilePath trimmed = trimmedPath(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    const FilePath folder = slash <= 0 ? FilePath("/") : trimmed.left(slash);
    return fileUri(folder);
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
    call << QStringList{fileUri(path)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, path](QDBusPendingCallWatcher*) {
                         if (watcher->isError())
                             openContainingFolder(path);
                         watcher->deleteLater();
                     });
}

} // namespace FileReveal
