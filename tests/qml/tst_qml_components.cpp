// The window's parts tested from QML (tst_*.qml in this folder), each file over the real App
// bridge on a small scanned model whose scan units answer from a table.
#include "model/session.h"
#include "ui/shell/app_bridge.h"
#include "ui/shell/window_setup.h"
#include "window_harness.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQuickTest>

#include <memory>

namespace {

constexpr qint64 MB = 1000000;

WindowHarness::UnitTable smallHome() {
    const Timestamp now = QDateTime::currentSecsSinceEpoch();
    const FilePath home = "/nonexistent-home";
    WindowHarness::UnitTable table;
    table.items[ScanUnit::logs] = {
        ScanItem(home + "/Library/Logs/a.log", QStringLiteral("a.log"), 300 * MB, now,
                 CleanupCategory::logs, Risk::safe),
        ScanItem(home + "/Library/Logs/b.log", QStringLiteral("b.log"), 200 * MB, now,
                 CleanupCategory::logs, Risk::safe),
    };
    table.items[ScanUnit::buildCaches] = {
        ScanItem(home + "/.cache/go-build", QStringLiteral("go-build"), 900 * MB, now,
                 CleanupCategory::buildCaches, Risk::safe),
    };
    return table;
}

} // namespace

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { WindowSetup::configureApplication(); }

    // Each test file gets an engine of its own, and a freshly scanned model with it.
    void qmlEngineAvailable(QQmlEngine* engine) {
        bridge_.reset();
        model_ = std::make_unique<Session>(Core::ScanContext::forThisProcess());
        model_->setUnitRunner(smallHome().runner());
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        if (!finished.wait(60000))
            qFatal("the scan of the small home did not finish");
        bridge_ = std::make_unique<AppBridge>(model_.get());
        bridge_->provideTo(*engine);
        WindowSetup::prepareEngine(*engine);
    }

    void cleanupTestCase() {
        bridge_.reset();
        model_.reset();
    }

private:
    std::unique_ptr<Session> model_;
    std::unique_ptr<AppBridge> bridge_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_components, Setup)

#include "tst_qml_components.moc"
