/*
 * Rebuilds the spores as one mesh for the time last set: setTime requests an update, and
 * updatePaintNode adds a glow and a disc for each spore.
 */
#include "spore_sprites.h"

#include "glow_mesh.h"
#include "particle_motion.h"
#include "particle_tables.h"

#include <QSGGeometryNode>

SporeSprites::SporeSprites(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt Quick does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void SporeSprites::setTime(double time) {
    if (time == time_)
        return;
    time_ = time;
    emit timeChanged();
    update();
}

QSGNode* SporeSprites::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    GlowMesh mesh;
    for (const Seeded& s : ParticleTables::spores()) {
        const auto spore = ParticleMotion::spore(s, time_, width(), height());
        mesh.addGlow(spore.centre, 4 * spore.size, spore.color, 0.45 * spore.alpha);
        mesh.addDisc(spore.centre, spore.size / 2, spore.color, spore.alpha);
    }
    // Null on the first call.
    return mesh.commit(static_cast<QSGGeometryNode*>(old));
}
