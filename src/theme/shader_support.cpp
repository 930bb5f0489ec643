#include "shader_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

const char* const shaderNames[] = {"radar", "nebula", "hologram", "glitch"};

bool sceneGraphRunsShaders() {
    if (!qGuiApp)
        return false;
    // Qt Quick picks its adaptation (software where the platform has no OpenGL, as offscreen)
    // when the first window is made, and only then does sceneGraphBackend() report it;
    // graphicsApi() alone still answers OpenGL on such platforms.
    if (QQuickWindow::sceneGraphBackend().isEmpty())
        QQuickWindow probe;
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (!backend.isEmpty() && backend != u"rhi")
        return false;
    return QSGRendererInterface::isApiRhiBased(QQuickWindow::graphicsApi());
}

} // namespace

QString shaderResourcePath(const QString& name) {
    return QStringLiteral(":/qt/qml/Halcyra/Theme/shaders/%1.frag.qsb").arg(name);
}

bool shadersAvailable() {
    static const bool available = [] {
        for (const char* name : shaderNames) {
            if (!QFile::exists(shaderResourcePath(QString::fromLatin1(name))))
                return false;
        }
        // The software renderer (offscreen, or QT_QUICK_BACKEND=software) draws no ShaderEffect.
        return sceneGraphRunsShaders();
    }();
    return available;
}

QString ShaderSupport::url(const QString& name) const {
    return QLatin1String("qrc") + shaderResourcePath(name);
}
