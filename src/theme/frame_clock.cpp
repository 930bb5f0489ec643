/*
 * Drives one process-wide timer whose ticks refresh a stored timestamp, so readers between two
 * ticks see the same time. Pace, backdrop rest and the calm interval together decide the timer's
 * interval. Their setters ignore an unchanged value, restart the timer where needed and emit
 * paceChanged, which also covers the properties derived from them.
 */
#include "frame_clock.h"

#include <QDateTime>
#include <QJSEngine>

#include <algorithm>

FrameClock* FrameClock::instance() {
    static FrameClock* clock = new FrameClock; // lives as long as the process
    return clock;
}

FrameClock* FrameClock::create(QQmlEngine*, QJSEngine*) {
    FrameClock* clock = instance();
    // The clock has no parent, so without this the QML engine could take ownership and delete an
    // object that C++ callers still share.
    QJSEngine::setObjectOwnership(clock, QJSEngine::CppOwnership);
    return clock;
}

FrameClock::FrameClock() : now_(double(QDateTime::currentMSecsSinceEpoch())) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(livelyMs);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::tick);
    timer_.start();
}

int FrameClock::interval() const {
    switch (pace_) {
    case Lively:
        return backdropRests_ ? calmIntervalMs_ : livelyMs;
    case Calm:
        return calmIntervalMs_;
    case Still:
        break;
    }
    return 0;
}

void FrameClock::setPace(Pace pace) {
    if (pace == pace_)
        return;
    pace_ = pace;
    if (pace_ == Still) {
        timer_.stop();
    } else {
        timer_.start(interval());
        // Catch up at once: a layer woken from rest shows the present, not where it stopped.
        tick();
    }
    emit paceChanged();
}

void FrameClock::setBackdropRests(bool rests) {
    if (rests == backdropRests_)
        return;
    backdropRests_ = rests;
    // A still clock must not be started here: its interval is 0, which would fire on every pass of
    // the event loop. setPace applies the new value on waking.
    if (timer_.isActive())
        timer_.start(interval());
    emit paceChanged();
}

void FrameClock::setCalmInterval(int ms) {
    // A request for 400 ms becomes 1000.
    ms = std::max(ms, int(calmMs));
    if (ms == calmIntervalMs_)
        return;
    calmIntervalMs_ = ms;
    if (timer_.isActive())
        timer_.start(interval());
    emit paceChanged();
}

void FrameClock::tick() {
    now_ = double(QDateTime::currentMSecsSinceEpoch());
    emit ticked();
}
