#pragma once

#include "model/session.h"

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
class ThrottledUpdate : public QObject {
    Q_OBJECT
public:
    ThrottledUpdate(std::function<void()> update, std::function<bool()> deferNow, int intervalMs,
                    QObject* parent = nullptr)
        : QObject(parent), update_(std::move(update)), deferNow_(std::move(deferNow)) {
        timer_.setSingleShot(true);
        timer_.setInterval(intervalMs);
        connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
    }

    void request() {
        if (!deferNow_()) {
            timer_.stop();
            pending_ = false;
            update_();
            return;
        }
        pending_ = true;
        if (!timer_.isActive())
            timer_.start();
    }

    // Runs a pending update now (when the reason to defer has gone).
    void flush() {
        if (!pending_)
            return;
        pending_ = false;
        timer_.stop();
        update_();
    }

private:
    std::function<void()> update_;
    std::function<bool()> deferNow_;
    QTimer timer_;
    bool pending_ = false;
};
