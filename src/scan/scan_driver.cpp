#include "scan_driver.h"

#include "scan/cancellation.h"
#include "scan/unreadable_folders.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

std::atomic<int> unitsRunning{0};

} // namespace

struct ScanStream::Link {
    std::stop_source stop;
    std::mutex mutex;
    // Cleared under the mutex when the stream goes, so a worker never posts into a dead one.
    ScanStream* stream = nullptr;
};

ScanStream::ScanStream(UnitRunner runner, QObject* parent)
    : QObject(parent), runner_(std::move(runner)), link_(std::make_shared<Link>()) {
    link_->stream = this;
}

ScanStream::~ScanStream() {
    {
        const std::lock_guard lock(link_->mutex);
        link_->stream = nullptr;
    }
    link_->stop.request_stop();
}

void ScanStream::start() {
    if (running_ > 0 || ended_ || !runner_)
        return;
    running_ = scanUnitCount;
    // The workers own the runner from here on, and with it whatever it shares across the scan
    // (the project survey): the last worker to end lets go of it, not the GUI thread.
    const UnitRunner runner = std::move(runner_);
    runner_ = nullptr;
    for (ScanUnit unit : allScanUnits()) {
        ++unitsRunning;
        // One thread per unit rather than a shared pool: the units spend most of their time in
        // the kernel, and a pool of two would let two slow units hold back the other nine.
        std::thread(&ScanStream::runUnit, link_, unit, runner).detach();
    }
}

void ScanStream::runUnit(std::shared_ptr<Link> link, ScanUnit unit, UnitRunner runner) {
    {
        ScanBatch batch{unit, {}};
        {
            CancellationScope scope(link->stop.get_token());
            UnreadableScope unreadable;
            batch.items = runner(unit);
            batch.unreadable = unreadable.take();
        }
        runner = nullptr;
        const std::lock_guard lock(link->mutex);
        // Queued with the stream as context: dropped if the stream is deleted before delivery.
        if (ScanStream* stream = link->stream) {
            QMetaObject::invokeMethod(
                stream,
                [stream, batch = std::move(batch)]() mutable {
                    stream->unitDone(std::move(batch));
                },
                Qt::QueuedConnection);
        }
    }
    link.reset();
    // Last: from here the thread touches nothing but its own stack.
    --unitsRunning;
}

void ScanStream::cancel() {
    if (ended_)
        return;
    cancelled_ = true;
    ended_ = true;
    link_->stop.request_stop();
}

void ScanStream::releaseWhenStopped() {
    release_ = true;
    if (running_ == 0)
        deleteLater();
}

bool ScanStream::anyUnitRunning() {
    return unitsRunning > 0;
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
