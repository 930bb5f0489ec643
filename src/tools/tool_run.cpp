#include "tools/tool_run.h"

#include "core/unique_fd.h"
#include "scan/cancellation.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stop_token>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Tools {

namespace {

// "NAME=value" for every variable, as a new program's environment.
QList<QByteArray> environmentEntries(const Core::Variables& variables) {
    QList<QByteArray> entries;
    entries.reserve(variables.size());
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        entries.append(it.key() + '=' + it.value());
    return entries;
}

std::vector<char*> pointersTo(QList<QByteArray>& words) {
    std::vector<char*> pointers;
    pointers.reserve(size_t(words.size()) + 1);
    for (QByteArray& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The tool with standard input and error on /dev/null and standard output on `outputFd`; -1
// when it cannot be started (missing, not executable).
pid_t spawnTool(const Core::ScanContext& context, const QString& executable,
                const QStringList& arguments, int outputFd, int sharedFd) {
    QList<QByteArray> words{QFile::encodeName(executable)};
    for (const QString& argument : arguments)
        words.append(QFile::encodeName(argument));
    const std::vector<char*> argv = pointersTo(words);
    // What the context was made with, not this process's environment as it is now.
    QList<QByteArray> entries = environmentEntries(context.environment());
    const std::vector<char*> envp = pointersTo(entries);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A descriptor duplicated onto itself loses its close-on-exec flag, in the tool only.
    if (sharedFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, sharedFd, sharedFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &unblocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Appends what the pipe holds now; false once it reached its end (or failed).
bool drain(int fd, QByteArray& output) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

} // namespace

std::optional<ToolResult> runTool(const Core::ScanContext& context, const QString& executable,
                                  const QStringList& arguments, std::chrono::milliseconds limit) {
    return runToolSharingFile(context, executable, arguments, -1, limit);
}

std::optional<ToolResult> runToolSharingFile(const Core::ScanContext& context,
                                             const QString& executable,
                                             const QStringList& arguments, int sharedFd,
                                             std::chrono::milliseconds limit) {
    if (isCancelled())
        return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    const UniqueFd output(ends[0]);
    UniqueFd input(ends[1]);
    // An aborted scan wakes the wait below at once, from whichever thread stops the scan.
    const UniqueFd stopped(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopped)
        return std::nullopt;
    const std::stop_callback onStop(currentStopToken(), [fd = stopped.get()] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    });

    const pid_t pid = spawnTool(context, executable, arguments, input.get(), sharedFd);
    input.reset();
    if (pid < 0)
        return std::nullopt;
    // Readable once the tool has ended, even while something it started keeps the pipe open.
    const UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    ::fcntl(output.get(), F_SETFL, O_NONBLOCK);

    // Read while waiting, so a chatty tool never blocks on a full pipe.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QByteArray text;
    bool reading = true;
    bool abandoned = false;
    while (reading || exited) {
        pollfd fds[3] = {{stopped.get(), POLLIN, 0},
                         {reading ? output.get() : -1, POLLIN, 0},
                         {exited.get(), POLLIN, 0}};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            abandoned = true;
            break;
        }
        const int waited = ::poll(fds, 3, int(std::min<qint64>(left.count(), 60'000)));
        if (waited < 0) {
            if (errno == EINTR)
                continue;
            abandoned = true;
            break;
        }
        if (waited == 0)
            continue;
        if (fds[0].revents != 0) {
            abandoned = true;
            break;
        }
        if (fds[1].revents != 0)
            reading = drain(output.get(), text);
        if (fds[2].revents != 0) {
            if (reading)
                drain(output.get(), text);
            break;
        }
    }
    if (abandoned)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (abandoned)
        return std::nullopt;

    ToolResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = QString::fromUtf8(text);
    return result;
}

} // namespace Tools
