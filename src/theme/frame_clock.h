#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The one clock of the theme's endless layers (the nebula, the spores, the holographic text and
// the radar between full-rate frames). They read the time when it ticks, so layers that move
// together are drawn in the same frame instead of each in a frame of its own. Whoever owns the
// window sets the pace: lively while something happens, calm while nothing does, and still while
// nobody can see it. Left alone (the gallery, a bench) it stays lively.
class FrameClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Pace pace READ pace WRITE setPace NOTIFY paceChanged)
    Q_PROPERTY(int interval READ interval NOTIFY paceChanged)
    Q_PROPERTY(bool running READ running NOTIFY paceChanged)
    Q_PROPERTY(double now READ now NOTIFY ticked)
    // Whether the backdrop (the nebula and the spores, which cover the whole window and so are
    // most of a frame's cost) follows the ticks: only at the lively pace and while the window
    // does not ask it to rest (a clean or an undo, whose progress should have the frames).
    Q_PROPERTY(bool backdropMoves READ backdropMoves NOTIFY paceChanged)
    // Whether layers that could move every frame (the radar's sweep) do: only while the clock
    // is lively and nothing asks the backdrop to rest. During a clean every frame redraws the
    // whole window, so they then follow the calm ticks and the frames go to the progress.
    Q_PROPERTY(bool fullRate READ fullRate NOTIFY paceChanged)

public:
    enum Pace { Lively, Calm, Still };
    Q_ENUM(Pace)

    static constexpr int livelyMs = 33;
    // The calm interval of a window of ordinary size at 100 %; larger frames tick more slowly.
    static constexpr int calmMs = 1000;

    static FrameClock* instance();
    static FrameClock* create(QQmlEngine*, QJSEngine*);

    Pace pace() const { return pace_; }
    void setPace(Pace pace);
    bool backdropMoves() const { return pace_ == Lively && !backdropRests_; }
    void setBackdropRests(bool rests);
    // Milliseconds between calm ticks (and while the backdrop rests), at least calmMs.
    int calmInterval() const { return calmIntervalMs_; }
    void setCalmInterval(int ms);
    bool fullRate() const { return pace_ == Lively && !backdropRests_; }
    // Milliseconds between ticks: the calm interval while the backdrop rests; 0 while still.
    int interval() const;
    bool running() const { return timer_.isActive(); }
    // Milliseconds since the epoch, as of the last tick.
    double now() const { return now_; }

signals:
    void paceChanged();
    void ticked();

private:
    FrameClock();
    void tick();

    QTimer timer_;
    Pace pace_ = Lively;
    bool backdropRests_ = false;
    int calmIntervalMs_ = calmMs;
    double now_ = 0;
};
