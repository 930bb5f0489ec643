#pragma once

#include "core/scan_unit.h"
#include "scan/scan_batch.h"

#include <QObject>

#include <functional>
#include <memory>

using UnitRunner = std::function<QList<ScanItem>(ScanUnit)>;

// One scan: every unit starts at once on its own worker, and each unit's batch is delivered on
// this object's thread the moment the unit finishes, in completion order. A slow unit holds back
// nobody. cancel() ends the stream at once: no batch is delivered after it, and the units see
// the stop at their next check point.
//
// Nothing here ever waits for a unit. Deleting a stream stops its units and leaves them to wind
// down on their own threads; from then on they touch nothing of the stream.
class ScanStream : public QObject {
    Q_OBJECT
public:
    explicit ScanStream(UnitRunner runner, QObject* parent = nullptr);
    // Stops the units without waiting for them.
    ~ScanStream() override;

    void start();
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isEnded() const { return ended_; }
    int deliveredCount() const { return delivered_; }

    // Once the stream was cancelled, delete it as soon as its workers have stopped; the caller
    // no longer needs it but must not block the GUI thread waiting for the units.
    void releaseWhenStopped();

    // Whether a unit of any stream, a deleted one's too, is still running in this process.
    static bool anyUnitRunning();

signals:
    void batchArrived(const ScanBatch& batch);
    // Every unit delivered; not emitted after cancel().
    void finished();

private:
    struct Link;

    static void runUnit(std::shared_ptr<Link> link, ScanUnit unit, UnitRunner runner);
    void unitDone(ScanBatch batch);

    UnitRunner runner_;
    // What the workers share with the stream; it outlives the stream while a worker runs.
    std::shared_ptr<Link> link_;
    int delivered_ = 0;
    int running_ = 0;
    bool cancelled_ = false;
    bool ended_ = false;
    bool release_ = false;
};
