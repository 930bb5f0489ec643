#pragma once

#include "cli/scan_output.h"
#include "core/scan_item.h"
#include "model/session.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace Cli {

// The context of a scan of DIR as the home folder, by its exact bytes (made absolute); nothing
// (with one line on standard error) when it is not a folder.
std::optional<Core::ScanContext> homeFolderContext(const FilePath& dir);
// The context a command scans: this process's home, or the --home folder when given.
std::optional<Core::ScanContext> commandContext(const FilePath& home);

// Has the session's scans read the settings file of --config (when given) and ignore the
// --exclude patterns too.
void useSettingsOptions(Session& session, const std::optional<FilePath>& config,
                        const QStringList& excludes);
// After a scan: false, with the one line on standard error, when it could not use the settings.
bool settingsWereUsable(const Session& session);

// What every item of the finished scan adds up to.
ListTotals listedTotals(const Session& session);
// What the session's selection adds up to, as a clean of it would take it.
ListTotals selectionTotals(const Session& session);

// How a command ends: with its exit status, from within the event loop.
using Finish = std::function<void(int status)>;

// What a terminal command works with: the application, the one session and the one event loop.
// The session comes after the application and so goes before it: it stops every scan in its
// destructor, while Qt is still whole.
class Terminal {
public:
    explicit Terminal(const Core::ScanContext& context) : app_(argc_, argv_), session_(context) {}

    Session& session() { return session_; }
    // What Ctrl+C does now: the stage under way sets it, and clears it when it ends. An
    // interrupt that comes while the loop is busy with something else waits for the loop.
    void onInterrupt(std::function<void()> handler) { interrupt_ = std::move(handler); }
    // Every item of the finished scan, whatever its category, in listing order.
    QList<ScanItem> items() const;
    // Runs the event loop, once: `start` on its first turn, then whatever it set going, until
    // it or what it started calls its Finish. Answers the status given to Finish. Ctrl+C is
    // heard once InterruptWatch::install() has run.
    int exec(const std::function<void(const Finish&)>& start);

private:
    int argc_ = 1;
    char name_[8] = "halcyra";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
    Session session_;
    std::function<void()> interrupt_;
};

// Scans the home folder with the terminal's session and calls `done` from the event loop when
// the scan ended; with `progress`, the status line goes to standard error when it is a
// terminal. `done` hears false when Ctrl+C stopped the scan: what it found so far is in the
// session, which says what it did not scan. Needs the event loop of Terminal::exec.
void scan(Terminal& terminal, bool progress, std::function<void(bool whole)> done);

} // namespace Cli
