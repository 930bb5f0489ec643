/*
 * Paints a particle burst afresh from elapsed time and lifetime; the item stores no particle
 * positions, so a changed value only has to schedule a repaint.
 */
#include "burst_canvas.h"

#include "glow_sprite.h"
#include "particle_motion.h"
#include "particle_tables.h"

#include <QPainter>

BurstCanvas::BurstCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void BurstCanvas::setElapsed(double elapsed) {
    if (elapsed == elapsed_)
        return;
    elapsed_ = elapsed;
    emit elapsedChanged();
    update();
}

void BurstCanvas::setLifetime(double lifetime) {
    if (lifetime == lifetime_)
        return;
    lifetime_ = lifetime;
    emit lifetimeChanged();
    update();
}

void BurstCanvas::paint(QPainter* painter) {
    const auto frame = ParticleMotion::burstFrame(elapsed_, lifetime_);
    if (!frame)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Plus adds colours, so overlapping glows brighten instead of covering one another.
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Seeded& s : ParticleTables::burstParticles()) {
        const auto p = ParticleMotion::burstParticle(s, *frame, width(), height());
        // Half the sprite's side: size 4 centred on (50, 50) gives 12, a square from 38 to 62 on
        // both axes.
        const double s3 = 3 * p.size;
        painter->setOpacity(qBound(0.0, p.alpha, 1.0));
        painter->drawImage(QRectF(p.centre.x() - s3, p.centre.y() - s3, 2 * s3, 2 * s3),
                           glowSprite(p.color));
    }
}
