#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QSGTexture;

// A ShaderEffectSource (or an item's layer) over a source that changes costs two frames per
// change: the texture is redrawn in the frame that brings the change, and then the effect source
// asks for one more frame that shows nothing new. Where each frame redraws the whole window (the
// software renderer) that doubles what the layer costs: at rest on the theme's clock, and during a
// clean, whose every progress update would be drawn twice. This drops that second request: the
// scene graph already marks the effect source's node dirty in the frame itself, so the texture
// still follows its source in the same frame. Should Qt name the request differently, it is left
// in place and the layer simply costs its extra frame again.
class SameFrameLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A live ShaderEffectSource, or an item whose layer is enabled (its layer's effect source
    // is Qt's own, so the request is dropped whoever receives it).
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
