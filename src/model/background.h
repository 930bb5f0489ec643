#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <utility>

// Runs `work` on `pool` and hands its result to `done` on `context`'s thread. The context must
// wait for the pool before it is destroyed (AppModel does); a result posted to a context that
// is already gone is dropped by Qt together with the object's pending events.
template <class Work, class Done>
void runInBackground(QThreadPool& pool, QObject* context, Work work, Done done) {
    pool.start([context, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
