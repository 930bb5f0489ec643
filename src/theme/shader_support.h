#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the compiled shader effects can be used: decided once per process, on first use.
// True when the compiled shaders are among the application's resources and the scene graph
// runs on a graphics API that executes shader effects (not Qt's software renderer). A missing
// shader is not an error: the drawn fallbacks take over for the rest of the process.
bool shadersAvailable();

// The resource path of a compiled fragment shader of the theme ("nebula" ->
// ":/.../nebula.frag.qsb").
QString shaderResourcePath(const QString& name);

class ShaderSupport : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shaders)
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    using QObject::QObject;
    bool available() const { return shadersAvailable(); }
    // The URL a ShaderEffect loads for a shader name.
    Q_INVOKABLE QString url(const QString& name) const;
};
