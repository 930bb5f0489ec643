#include "app/display_probe.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A remote display that takes longer than this to accept would leave the window hanging too.
constexpr int connectMilliseconds = 2000;

bool connects(int family, const sockaddr* address, socklen_t length) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true; // no socket to ask with: let Qt try
    bool answered = ::connect(fd, address, length) == 0;
    if (!answered && errno == EINPROGRESS) {
        pollfd watch{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        answered = ::poll(&watch, 1, connectMilliseconds) == 1 &&
                   ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return answered;
}

// A local socket by its path; `abstract` names it in the abstract namespace, as X servers
// on Linux also listen.
bool localSocketAnswers(const QByteArray& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (path.size() + offset >= qsizetype(sizeof address.sun_path))
        return true;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcpAnswers(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool answered = false;
    for (addrinfo* at = found; at && !answered; at = at->ai_next)
        answered = connects(at->ai_family, at->ai_addr, at->ai_addrlen);
    ::freeaddrinfo(found);
    return answered;
}

// DISPLAY is [protocol/][host]:number[.screen]: no host (or "unix") is a local socket, a host
// is TCP port 6000 + number there.
bool x11Answers(const QByteArray& display) {
    QByteArray rest = display;
    QByteArray protocol;
    if (const qsizetype slash = rest.indexOf('/'); slash > 0 && !rest.startsWith('/')) {
        protocol = rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    const qsizetype colon = rest.lastIndexOf(':');
    if (rest.startsWith('/') || colon < 0)
        return true; // a socket path of its own (XQuartz) or a form not read here
    const QByteArray host = rest.left(colon);
    bool ok = false;
    const int number = rest.mid(colon + 1).split('.').first().toInt(&ok);
    if (!ok || number < 0)
        return true;
    if (host.isEmpty() || host == "unix" || protocol == "unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        return localSocketAnswers(path, true) || localSocketAnswers(path, false);
    }
    return number <= 59535 && tcpAnswers(host, 6000 + number);
}

bool waylandAnswers(const QByteArray& name, const QByteArray& runtimeFolder) {
    if (name.startsWith('/'))
        return localSocketAnswers(name, false);
    return !runtimeFolder.isEmpty() && localSocketAnswers(runtimeFolder + '/' + name, false);
}

} // namespace

bool displayAvailable(const QByteArray& platform, const QByteArray& x11Display,
                      const QByteArray& waylandDisplay, const QByteArray& runtimeFolder) {
    // QT_QPA_PLATFORM lists the platforms Qt tries in turn ("wayland;xcb"), each with its
    // options after a colon; unset, Qt picks X or Wayland itself.
    bool x11 = platform.isEmpty();
    bool wayland = platform.isEmpty();
    for (const QByteArray& entry : platform.split(';')) {
        const QByteArray name = entry.split(':').first();
        if (name.startsWith("xcb"))
            x11 = true;
        else if (name.startsWith("wayland"))
            wayland = true;
        else if (!name.isEmpty())
            return true;
    }
    return (x11 && !x11Display.isEmpty() && x11Answers(x11Display)) ||
           (wayland && !waylandDisplay.isEmpty() && waylandAnswers(waylandDisplay, runtimeFolder));
}
