/*
 * Rebuilds the whole burst as one mesh per update: a changed elapsed or lifetime requests an
 * update, and updatePaintNode then computes the particles anew from those two values, keeping no
 * particle state between frames.
 */
#include "burst_sprites.h"

#include "glow_mesh.h"
#include "particle_motion.h"
#include "particle_tables.h"

#include <QSGGeometryNode>

BurstSprites::BurstSprites(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void BurstSprites::setElapsed(double elapsed) {
    if (elapsed == elapsed_)
        return;
    elapsed_ = elapsed;
    emit elapsedChanged();
    update();
}

void BurstSprites::setLifetime(double lifetime) {
    if (lifetime == lifetime_)
        return;
    lifetime_ = lifetime;
    emit lifetimeChanged();
    update();
}

QSGNode* BurstSprites::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // With no frame the mesh stays empty, and committing it clears the geometry of a reused node.
    GlowMesh mesh;
    if (const auto frame = ParticleMotion::burstFrame(elapsed_, lifetime_)) {
        for (const Seeded& s : ParticleTables::burstParticles()) {
            const auto p = ParticleMotion::burstParticle(s, *frame, width(), height());
            mesh.addGlow(p.centre, 3 * p.size, p.color, p.alpha);
        }
    }
    return mesh.commit(static_cast<QSGGeometryNode*>(old));
}
