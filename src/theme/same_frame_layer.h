#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTexture;

// A ShaderEffectSource over a source that changes on the theme's clock costs two frames per
// change: the texture is redrawn in the frame that brings the change, and then the effect source
// asks for one more frame that shows nothing new. Where each frame redraws the whole window (the
// software renderer) that doubles what the layer costs at rest. This drops that second request:
// the scene graph already marks the effect source's node dirty in the frame itself, so the
// texture still follows its source in the same frame. Should Qt name the request differently, it
// is left in place and the layer simply costs its extra frame again.
class SameFrameLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A live ShaderEffectSource.
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit SameFrameLayer(QObject* parent = nullptr);

    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);

signals:
    void sourceChanged();

private:
    void watchWindow();
    void afterSync(); // on the render thread, the GUI thread waiting

    QPointer<QQuickItem> source_;
    QPointer<QQuickWindow> window_;
    QSGTexture* texture_ = nullptr; // the one whose request was dropped; render thread only
};
