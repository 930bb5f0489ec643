#pragma once

#include <QList>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>

// A list of steps worked through on a pool, one after another, whose outcomes the GUI thread
// takes when it is ready for them. A clean of thousands of folders then costs the GUI thread
// one update per batch of outcomes, instead of one update per folder: trashing runs at the
// disk's pace and the window keeps its frames.
template <class Outcome> class BatchRun {
public:
    struct Step {
        qsizetype index;
        Outcome outcome;
    };

    // Runs `work(i)` for i = 0 .. count-1, in order, on `pool` until stopped. The pool must be
    // waited for before anything `work` refers to goes away.
    template <class Work>
    static std::shared_ptr<BatchRun> start(QThreadPool& pool, qsizetype count, Work work) {
        auto run = std::make_shared<BatchRun>();
        pool.start([run, count, work = std::move(work)]() mutable {
            for (qsizetype i = 0; i < count && !run->stopped_.load(); ++i) {
                Outcome outcome = work(i);
                const QMutexLocker lock(&run->mutex_);
                run->ready_.append(Step{i, std::move(outcome)});
            }
            const QMutexLocker lock(&run->mutex_);
            run->ended_ = true;
        });
        return run;
    }

    // No step starts after this; the one under way finishes and is reported.
    void stop() { stopped_.store(true); }

    // The outcomes reported since the last call, in step order. `ended` turns true with the
    // last of them: nothing more will come.
    QList<Step> take(bool& ended) {
        const QMutexLocker lock(&mutex_);
        QList<Step> steps;
        steps.swap(ready_);
        ended = ended_;
        return steps;
    }

private:
    QMutex mutex_;
    QList<Step> ready_;
    bool ended_ = false;
    std::atomic<bool> stopped_ = false;
};
