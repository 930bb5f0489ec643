/*
 * Paints each spore afresh from its seed at the place, size and alpha ParticleMotion gives for the
 * current time. setTime only stores the time and asks for a repaint, so nothing carries over
 * between frames.
 */
#include "spore_canvas.h"

#include "glow_sprite.h"
#include "particle_motion.h"
#include "particle_tables.h"

#include <QPainter>

SporeCanvas::SporeCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void SporeCanvas::setTime(double time) {
    if (time == time_)
        return;
    time_ = time;
    emit timeChanged();
    update();
}

void SporeCanvas::paint(QPainter* painter) {
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    painter->setPen(Qt::NoPen);
    for (const Seeded& s : ParticleTables::spores()) {
        const auto spore = ParticleMotion::spore(s, time_, width(), height());
        const double x = spore.centre.x();
        const double y = spore.centre.y();
        const double size = spore.size;
        // Halo: the colour at 0.45 alpha in the centre, clear at 4 sizes out.
        painter->setOpacity(qBound(0.0, 0.45 * spore.alpha, 1.0));
        painter->drawImage(QRectF(x - 4 * size, y - 4 * size, 8 * size, 8 * size),
                           glowSprite(spore.color));
        // Core.
        painter->setOpacity(1.0);
        // The core's alpha sits in its brush colour, so the painter's opacity has to be back at 1
        // here. Left at the halo's value, a spore of alpha 0.8 would come out at 0.36 * 0.8 =
        // 0.288.
        QColor core = spore.color;
        core.setAlphaF(static_cast<float>(qBound(0.0, spore.alpha, 1.0)));
        painter->setBrush(core);
        painter->drawEllipse(QRectF(x - size / 2, y - size / 2, size, size));
    }
}
