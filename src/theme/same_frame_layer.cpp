/*
 * Follows a source item to its window, and the window to each new texture, whose update request it
 * cuts once. Setting the source or moving it to another window renews the connections; afterSync()
 * then looks at the texture after every synchronisation.
 */
#include "theme/same_frame_layer.h"

#include <QQuickWindow>
#include <QSGTextureProvider>

SameFrameLayer::SameFrameLayer(QObject* parent) : QObject(parent) {}

void SameFrameLayer::setSource(QQuickItem* source) {
    if (source == source_)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_)
        connect(source_, &QQuickItem::windowChanged, this, &SameFrameLayer::watchWindow);
    emit sourceChanged();
    watchWindow();
}

void SameFrameLayer::watchWindow() {
    QQuickWindow* window = source_ ? source_->window() : nullptr;
    if (window == window_)
        return;
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    // A queued call would run on the GUI thread, where textureProvider() must not be used.
    if (window_)
        connect(window_, &QQuickWindow::afterSynchronizing, this, &SameFrameLayer::afterSync,
                Qt::DirectConnection);
}

void SameFrameLayer::afterSync() {
    if (!source_ || !source_->isTextureProvider())
        return;
    QSGTextureProvider* provider = source_->textureProvider();
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    // A new texture (the first one, or after the scene graph was rebuilt) comes with a new request.
    if (!texture || texture == texture_)
        return;
    texture_ = texture;
    // Forgetting a destroyed texture keeps a new one at the same address from passing as already
    // handled.
    connect(
        texture, &QObject::destroyed, this, [this] { texture_ = nullptr; }, Qt::DirectConnection);
    disconnect(texture, SIGNAL(updateRequested()), nullptr, nullptr);
}
