/*
 * Turns SIGINT and SIGTERM into a Qt signal: the handler sets a flag and writes a byte to a pipe,
 * and a notifier in the event loop wakes up and emits interrupted().
 */
#include "cli/interrupt_watch.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
std::atomic<bool> raisedFlag{false};

void onSignal(int) {
    // The handler can run between a failing call and its errno check, so errno is put back
    // afterwards.
    const int saved = errno;
    raisedFlag = true;
    const char byte = 1;
    // Non-blocking: a full pipe already says "interrupted".
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

void InterruptWatch::install() {
    // A repeated call keeps the existing pipe.
    if (pipeFds[0] >= 0)
        return;
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: an interrupt must not make a write to standard output fail half-way.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int InterruptWatch::fd() {
    return pipeFds[0];
}

bool InterruptWatch::raised() {
    return raisedFlag;
}

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {
    // Without a pipe from install() the object exists but never emits.
    if (pipeFds[0] < 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        // Empties the non-blocking pipe, so several quick signals may arrive as one emission.
        while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
        }
        emit interrupted();
    });
}
