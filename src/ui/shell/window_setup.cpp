/*
 * Sets the application-wide names and controls' style, and keeps the QML locations: the engine's
 * import path and the main file's address share the root qrc:/qt/qml, so a change to one must be
 * matched in the other.
 */
#include "ui/shell/window_setup.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>

namespace WindowSetup {

void configureApplication() {
    QGuiApplication::setApplicationName(QStringLiteral("Halcyra"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Halcyra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("halcyra"));
    QGuiApplication::setApplicationVersion(QStringLiteral(HALCYRA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QUrl mainUrl() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Halcyra/UI/Main.qml"));
}

} // namespace WindowSetup
