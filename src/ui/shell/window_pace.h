#pragma once

#include "theme/frame_clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Sets the pace of the theme's clock from what happens to the window. Lively during a scan or a
// clean, and for a moment after anything changes (the pointer comes over the window, a click, the
// wheel, a key, the focus comes back, the phase changes); calm once nothing has changed for that
// moment, however the pointer goes on moving; still while the window is minimized, hidden or
// covered, and once it has been without focus for as long. The endless layers are most of what the
// window costs to draw: at rest it should cost next to nothing. Each frame redraws the whole
// window, so a calm frame costs about as much as the window has device pixels (four times as much
// at 200 %): the calm ticks come as much less often, and a calm window costs about the same at any
// size and scale.
class WindowPace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // A scan or a clean runs: lively whenever the window can be seen.
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    // A clean or an undo runs: lively for its progress, with the backdrop at rest.
    Q_PROPERTY(bool backdropRests READ backdropRests WRITE setBackdropRests NOTIFY busyChanged)
    // The application's phase; each change wakes the window.
    Q_PROPERTY(int phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // Milliseconds of quiet before lively turns calm, and without focus before calm turns still.
    Q_PROPERTY(int settleMs READ settleMs WRITE setSettleMs NOTIFY settleMsChanged)
    Q_PROPERTY(FrameClock::Pace pace READ pace NOTIFY paceChanged)

public:
    explicit WindowPace(QObject* parent = nullptr);
    ~WindowPace() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool busy() const { return busy_; }
    void setBusy(bool busy);
    bool backdropRests() const { return backdropRests_; }
    void setBackdropRests(bool rests);
    int phase() const { return phase_; }
    void setPhase(int phase);
    int settleMs() const { return lively_.interval(); }
    void setSettleMs(int ms);
    FrameClock::Pace pace() const { return pace_; }

    // Milliseconds between calm ticks for a window of that many device pixels.
    static int calmIntervalFor(qint64 devicePixels);

    // Something changed: lively for a moment.
    Q_INVOKABLE void wake();

signals:
    void windowChanged();
    void busyChanged();
    void phaseChanged();
    void settleMsChanged();
    void paceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activeChanged();
    void update();
    void updateCalmInterval();
    bool seen() const;

    QPointer<QQuickWindow> window_;
    bool busy_ = false;
    bool backdropRests_ = false;
    int phase_ = -1;
    QTimer lively_;    // runs for a moment after each change
    QTimer unfocused_; // runs for as long after the focus leaves
    bool focusedBefore_ = false;
    bool pointerOver_ = false; // it has moved over the window since it last came in
    FrameClock::Pace pace_ = FrameClock::Lively;
};
