/*
 * Renders a colour's dot on first request and afterwards returns the cached image, whose pixels Qt
 * shares implicitly between copies.
 */
#include "glow_sprite.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int spriteSize = 64;

QImage makeSprite(const QColor& color) {
    QImage image(spriteSize, spriteSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(spriteSize / 2.0, spriteSize / 2.0);
    QRadialGradient gradient(centre, spriteSize / 2.0);
    // The rim keeps the colour's components and loses only its opacity.
    QColor clear = color;
    clear.setAlphaF(0.0f);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(1.0, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(0, 0, spriteSize, spriteSize));
    return image;
}

} // namespace

QImage glowSprite(const QColor& color) {
    static QMutex mutex;
    static QHash<QRgb, QImage> sprites;
    // The lock covers lookup, insertion and the copy made by the return, so threads can share the
    // table. The key includes alpha, so one colour at two opacities gets two sprites.
    const QMutexLocker lock(&mutex);
    auto it = sprites.find(color.rgba());
    if (it == sprites.end())
        it = sprites.insert(color.rgba(), makeSprite(color));
    return *it;
}
