#include "ui/shell/window_pace.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr int defaultSettleMs = 3000;
// The device pixels whose calm frames once a second cost a few percent of a core on llvmpipe:
// a 1400 by 900 window at 100 %.
constexpr qint64 calmPixels = 1400 * 900;
// However large the frame, the layers still move now and then.
constexpr int slowestCalmMs = 8000;

} // namespace

WindowPace::WindowPace(QObject* parent) : QObject(parent) {
    for (QTimer* timer : {&lively_, &unfocused_}) {
        timer->setSingleShot(true);
        timer->setInterval(defaultSettleMs);
        connect(timer, &QTimer::timeout, this, &WindowPace::update);
    }
}

// The clock keeps its last pace: this goes while the window's items go, and a change now would
// run their bindings half torn down. The next window's pace sets it afresh.
WindowPace::~WindowPace() {
    if (window_)
        window_->removeEventFilter(this);
}

int WindowPace::calmIntervalFor(qint64 devicePixels) {
    const qint64 ms = FrameClock::calmMs * devicePixels / calmPixels;
    return int(std::clamp<qint64>(ms, FrameClock::calmMs, slowestCalmMs));
}

void WindowPace::updateCalmInterval() {
    if (!window_)
        return;
    const qreal ratio = window_->devicePixelRatio();
    const qint64 pixels = qint64(window_->width() * ratio) * qint64(window_->height() * ratio);
    FrameClock::instance()->setCalmInterval(calmIntervalFor(pixels));
}

void WindowPace::setWindow(QQuickWindow* window) {
    if (window == window_)
        return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    focusedBefore_ = window_ && window_->isActive();
    if (window_) {
        window_->installEventFilter(this);
        connect(window_, &QWindow::activeChanged, this, &WindowPace::activeChanged);
        connect(window_, &QWindow::visibilityChanged, this, &WindowPace::update);
        connect(window_, &QWindow::screenChanged, this, &WindowPace::updateCalmInterval);
    }
    updateCalmInterval();
    emit windowChanged();
    // A window that has just opened is calm: it becomes lively when something happens to it, the
    // focus coming back included, and stops if it never gets the focus.
    if (window_ && !window_->isActive())
        unfocused_.start();
    update();
}

void WindowPace::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    emit busyChanged();
    update();
}

void WindowPace::setBackdropRests(bool rests) {
    if (rests == backdropRests_)
        return;
    backdropRests_ = rests;
    emit busyChanged();
    update();
}

void WindowPace::setPhase(int phase) {
    if (phase == phase_)
        return;
    const bool first = phase_ < 0;
    phase_ = phase;
    emit phaseChanged();
    if (first) // the phase it opens in is no change
        update();
    else
        wake();
}

void WindowPace::setSettleMs(int ms) {
    if (ms == settleMs())
        return;
    lively_.setInterval(ms);
    unfocused_.setInterval(ms);
    emit settleMsChanged();
}

void WindowPace::wake() {
    lively_.start();
    update();
}

void WindowPace::activeChanged() {
    if (window_ && window_->isActive()) {
        unfocused_.stop();
        // The focus a window gets as it opens is not something happening to it: it stays calm.
        if (!focusedBefore_) {
            focusedBefore_ = true;
            update();
            return;
        }
        wake();
    } else {
        unfocused_.start();
        update();
    }
}

bool WindowPace::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        // Not Enter: a window opening under the pointer gets one, and a pointer that really
        // comes in moves. Moving on over the window is no change: what the pointer comes onto
        // answers with its own hover, and the backdrop at full rate would redraw the whole
        // window every frame for as long as the pointer goes on moving.
        if (!pointerOver_) {
            pointerOver_ = true;
            wake();
        }
        break;
    case QEvent::Leave:
        pointerOver_ = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        wake();
        break;
    case QEvent::Resize:
        updateCalmInterval();
        break;
    case QEvent::Expose:
        // The window records whether it is exposed only after its filters have seen the event.
        QMetaObject::invokeMethod(this, &WindowPace::update, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool WindowPace::seen() const {
    if (!window_ || !window_->isVisible() || !window_->isExposed())
        return false;
    const QWindow::Visibility visibility = window_->visibility();
    return visibility != QWindow::Minimized && visibility != QWindow::Hidden;
}

void WindowPace::update() {
    FrameClock::Pace pace = FrameClock::Still;
    if (seen()) {
        if (busy_ || lively_.isActive())
            pace = FrameClock::Lively;
        else if (window_->isActive() || unfocused_.isActive())
            pace = FrameClock::Calm;
    }
    FrameClock::instance()->setPace(pace);
    FrameClock::instance()->setBackdropRests(backdropRests_);
    if (pace == pace_)
        return;
    pace_ = pace;
    emit paceChanged();
}
