#include "cli/command_line.h"
#include "cli/command_options.h"
#include "scan/scan_driver.h"

#include <cstdio>
#include <cstdlib>

#ifdef HALCYRA_HAS_WINDOW
#include "app/display_probe.h"
#include "model/session.h"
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
    if (!displayAvailable(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                          qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_RUNTIME_DIR"))) {
        std::fprintf(stderr, "No display: use `halcyra scan` or `halcyra clean` in a terminal\n");
        return 1;
    }
    // Before any allocation of the scene graph: llvmpipe frames are markedly faster with it.
    tuneAllocatorForRendering();
    QGuiApplication app(argc, argv);
    // Qt took its own options (-platform, -style, …); whatever is left is nobody's.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        return Cli::usageError(QStringLiteral("unknown option: ") + rest.first(),
                               QStringLiteral("usage: halcyra [-h] [-V] | halcyra scan|clean "
                                              "[OPTION]..."));
    }
    WindowSetup::configureApplication();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/halcyra/halcyra.svg")));

    // One model for the life of the process, made before the window; then the updater, started
    // unless a test harness hosts us.
    Session model(Core::ScanContext::forThisProcess());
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
    std::fprintf(stderr,
                 "This Halcyra was built without its window. From the terminal run:\n"
                 "  %s\n  %s\n",
                 Cli::usageLine(Cli::Command::scan).mid(7).toUtf8().constData(),
                 Cli::usageLine(Cli::Command::clean).mid(7).toUtf8().constData());
    return 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
    // A word as first argument is a command for the terminal front end, and so are help and
    // version anywhere; other options belong to the window and Qt.
    const int status =
        isTerminalInvocation(argc, argv) ? runCommandLine(argc, argv) : runWindow(argc, argv);
    // The units of an aborted scan may still be winding down; the process's static objects must
    // not be destroyed under them, and waiting would only delay the exit.
    if (ScanStream::anyUnitRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
