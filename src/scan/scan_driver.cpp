#include "scan_driver.h"

#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <QMetaObject>
#include <QPointer>

ScanStream::ScanStream(UnitRunner runner, QObject* parent)
    : QObject(parent), runner_(std::move(runner)) {}

ScanStream::~ScanStream() {
    stop_.request_stop();
    for (auto& worker : workers_) {
        if (worker.joinable())
            worker.join();
    }
}

void ScanStream::start() {
    if (!workers_.empty())
        return;
    running_ = scanUnitCount;
    workers_.reserve(scanUnitCount);
    const QPointer<ScanStream> self(this);
    for (ScanUnit unit : allScanUnits()) {
        // One thread per unit rather than a shared pool: the units spend most of their time in
        // the kernel, and a pool of two would let two slow units hold back the other nine.
        workers_.emplace_back([this, self, unit, token = stop_.get_token(), runner = runner_] {
            ScanBatch batch{unit, {}};
            {
                CancellationScope scope(token);
                UnreadableScope unreadable;
                batch.items = runner(unit);
                batch.unreadable = unreadable.take();
            }
            // The stream outlives its workers (the destructor joins them), so `this` is valid
            // for the post; the queued call is dropped if the stream is gone by delivery.
            QMetaObject::invokeMethod(
                this, [this, batch = std::move(batch)]() mutable { unitDone(std::move(batch)); },
                Qt::QueuedConnection);
        });
    }
}

void ScanStream::cancel() {
    if (ended_)
        return;
    cancelled_ = true;
    ended_ = true;
    stop_.request_stop();
}

void ScanStream::releaseWhenStopped() {
    release_ = true;
    if (running_ == 0)
        deleteLater();
}

void ScanStream::unitDone(ScanBatch batch) {
    --running_;
    if (!ended_) {
        ++delivered_;
        emit batchArrived(batch);
        if (running_ == 0 && !ended_) {
            ended_ = true;
            emit finished();
        }
    }
    if (running_ == 0 && release_)
        deleteLater();
}
