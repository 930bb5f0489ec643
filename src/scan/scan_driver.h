#pragma once

#include "scan/scan_unit.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

using UnitRunner = std::function<QList<ScanItem>(ScanUnit)>;

// One scan: every unit starts at once on its own worker, and each unit's batch is delivered on
// this object's thread the moment the unit finishes, in completion order. A slow unit holds back
// nobody. cancel() ends the stream at once: no batch is delivered after it, and the units see
// the stop at their next check point.
class ScanStream : public QObject {
    Q_OBJECT
public:
    explicit ScanStream(UnitRunner runner, QObject* parent = nullptr);
    // Cancels and waits for the workers: a stream never outlives its units.
    ~ScanStream() override;

    void start();
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isEnded() const { return ended_; }
    int deliveredCount() const { return delivered_; }

    // Once the stream was cancelled, delete it as soon as its workers have stopped; the caller
    // no longer needs it but must not block the GUI thread waiting for the units.
    void releaseWhenStopped();

signals:
    void batchArrived(const ScanBatch& batch);
    // Every unit delivered; not emitted after cancel().
    void finished();

private:
    void unitDone(ScanBatch batch);

    UnitRunner runner_;
    std::stop_source stop_;
    std::vector<std::jthread> workers_;
    int delivered_ = 0;
    int running_ = 0;
    bool cancelled_ = false;
    bool ended_ = false;
    bool release_ = false;
};
