#include "cli/command_line.h"
#include "scan/scan_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef HALCYRA_HAS_WINDOW
#include "model/app_model.h"
#include "theme/allocator_tuning.h"
#include "ui/dialogs/quick_dialogs.h"
#include "ui/shell/app_bridge.h"
#include "ui/shell/updater.h"
#include "ui/shell/window_setup.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Halcyra_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Halcyra_UIPlugin)
#endif

namespace {

#ifdef HALCYRA_HAS_WINDOW

int runWindow(int argc, char** argv) {
    // Before any allocation of the scene graph: llvmpipe frames are markedly faster with it.
    tuneAllocatorForRendering();
    QGuiApplication app(argc, argv);
    WindowSetup::configureApplication();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/halcyra/halcyra.svg")));

    // One model for the life of the process, made before the window; then the updater, started
    // unless a test harness hosts us.
    AppModel model(Core::ScanContext::forThisProcess());
    Updater updater(Updater::configuredFeed(), QStringLiteral(HALCYRA_VERSION));
    if (Updater::startsAutomatically())
        updater.start();
    QuickDialogs dialogs(model.context().home());
    model.setDialogs(&dialogs);
    AppBridge bridge(&model, &dialogs, &updater);

    QQmlApplicationEngine engine;
    bridge.provideTo(engine);
    WindowSetup::prepareEngine(engine);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject* root, const QUrl&) {
            if (!root)
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(WindowSetup::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    const int status = app.exec();
    // The dialogs go before the model: nothing may answer into it afterwards.
    model.setDialogs(nullptr);
    return status;
}
#else
int runWindow(int, char**) {
    std::fprintf(stderr, "This Halcyra was built without its window. From the terminal run:\n"
                         "  halcyra scan [--home DIR] [--csv FILE|-] [--json]\n"
                         "  halcyra clean [--home DIR] [--category RAW]... [--path PATH]... "
                         "[--delete] [--empty-logs] [--dry-run] [--yes]\n");
    return 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
    // A word as first argument is a command for the terminal front end; options starting with
    // "-" (other than these two) belong to the window and Qt.
    const int status = argc >= 2 && (argv[1][0] != '-' || std::strcmp(argv[1], "--help") == 0 ||
                                     std::strcmp(argv[1], "--version") == 0)
                           ? runCommandLine(argc, argv)
                           : runWindow(argc, argv);
    // The units of an aborted scan may still be winding down; the process's static objects must
    // not be destroyed under them, and waiting would only delay the exit.
    if (ScanStream::anyUnitRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
