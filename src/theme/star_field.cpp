/*
 * Draws each seeded star as a white disc whose place, radius and opacity ParticleMotion works out
 * from the time and the item's size, so setTime has only to store the time and request a repaint.
 */
#include "star_field.h"

#include "particle_motion.h"
#include "particle_tables.h"

#include <QPainter>

StarField::StarField(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void StarField::setTime(double time) {
    // An unchanged time causes no repaint.
    if (time == time_)
        return;
    time_ = time;
    emit timeChanged();
    update();
}

void StarField::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Seeded& s : ParticleTables::stars()) {
        const auto star = ParticleMotion::star(s, time_, width(), height());
        painter->setBrush(QColor::fromRgbF(1, 1, 1, static_cast<float>(star.opacity)));
        const double r = star.radius;
        painter->drawEllipse(QRectF(star.centre.x() - r, star.centre.y() - r, 2 * r, 2 * r));
    }
}
