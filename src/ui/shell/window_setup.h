#pragma once

#include <QUrl>

class QQmlEngine;

// What the window needs before its QML loads, shared by the app, its tests and benchmarks.
namespace WindowSetup {

// The controls' style (Fusion, which draws from the window's dark palette) and the
// application's names; call before the first QML engine is created.
void configureApplication();
// Lets the engine find the QML modules compiled into the program (Qt 6.4 does not look there
// by itself).
void prepareEngine(QQmlEngine& engine);
// Where the window's root lives among the resources.
QUrl mainUrl();

} // namespace WindowSetup
