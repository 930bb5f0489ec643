#pragma once

#include <QColor>
#include <QPointF>
#include <QSGGeometry>

#include <vector>

class QSGGeometryNode;

// Soft round particles as triangle fans with per-vertex colour, for scene graphs that draw
// geometry (every one but the software renderer). A fan whose centre carries the colour and
// whose rim is clear is exactly a radial gradient with a linear fall-off; only the pixels the
// particles cover are touched, where a full-window canvas texture would cost a full-window
// blend every frame.
//
// Colours are written premultiplied with an alpha of 0, so the scene graph's premultiplied
// blending (one, one minus source alpha) adds them onto what lies below: the additive blend.
class GlowMesh {
public:
    // A dot of `color` at `alpha` in the centre fading to clear at `radius`.
    void addGlow(QPointF centre, double radius, const QColor& color, double alpha);
    // A solid disc of `radius` with a half-point soft edge.
    void addDisc(QPointF centre, double radius, const QColor& color, double alpha);
    bool isEmpty() const { return indices_.empty(); }

    // Puts the mesh into `node` (made when null) and returns it; the node owns its geometry and
    // material.
    QSGGeometryNode* commit(QSGGeometryNode* node) const;

private:
    quint16 addVertex(QPointF p, const QColor& color, double alpha);
    void addRing(QPointF centre, double radius, const QColor& color, double alpha);

    std::vector<QSGGeometry::ColoredPoint2D> vertices_;
    std::vector<quint16> indices_;
};
