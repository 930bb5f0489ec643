#pragma once

#include "model/session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// While a scan merges batches or a clean removes items one by one, totals over the whole
// selection are recomputed a few times a second instead of once per change.
inline bool busyPhase(Session::Phase phase) {
    return phase == Session::Phase::Scanning || phase == Session::Phase::Cleaning;
}

// Runs an update at once, except while `deferNow` answers true: then at most once per interval,
// with a last run when the interval ends. A clean of thousands of items changes the results
// once per item, and each batch of a scan changes results and selection in turn; recomputing a
// selection-wide total for each would cost the square of the count, while nobody can read a
// total faster than a few times a second.
// A deferred update runs with the first change that comes once the interval has passed, rather
// than on a timer of its own: the model changes in steps, and an update made in the same pass as
// a step is drawn in that step's frame. Updates on timers of their own drift apart from the steps
// and from each other, and each costs the window a frame of its own. The timer only catches the
// last change, when no step follows it.
class ThrottledUpdate : public QObject {
    Q_OBJECT
public:
    ThrottledUpdate(std::function<void()> update, std::function<bool()> deferNow, int intervalMs,
                    QObject* parent = nullptr)
        : QObject(parent), update_(std::move(update)), deferNow_(std::move(deferNow)),
          intervalMs_(intervalMs) {
        timer_.setSingleShot(true);
        // Long enough that a step arriving on time runs the update first.
        timer_.setInterval(2 * intervalMs);
        connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
    }

    void request() {
        if (!deferNow_() || !lastRun_.isValid() || lastRun_.hasExpired(intervalMs_)) {
            run();
            return;
        }
        pending_ = true;
        if (!timer_.isActive())
            timer_.start();
    }

    // Runs a pending update now (when the reason to defer has gone).
    void flush() {
        if (pending_)
            run();
    }

private:
    void run() {
        timer_.stop();
        pending_ = false;
        lastRun_.start();
        update_();
    }

    std::function<void()> update_;
    std::function<bool()> deferNow_;
    int intervalMs_;
    QTimer timer_;
    QElapsedTimer lastRun_;
    bool pending_ = false;
};
