/*
 * Collects round particles as coloured vertices and triangle indices, then copies both into a
 * scene-graph node. Each shape appends its centre first and its rings after it, and the index
 * arithmetic depends on that order. One mesh can hold many shapes, which are then drawn with a
 * single geometry and material.
 */
#include "glow_mesh.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int segments = 12;

// The directions are computed once and shared by every ring, which scales and shifts them.
const std::array<QPointF, segments>& unitCircle() {
    static const auto circle = [] {
        std::array<QPointF, segments> c{};
        for (int i = 0; i < segments; ++i) {
            const double a = 2.0 * std::numbers::pi * i / segments;
            c[i] = QPointF(std::cos(a), std::sin(a));
        }
        return c;
    }();
    return circle;
}

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and values outside 0 to 1 are clamped.
uchar channel(double v) {
    return static_cast<uchar>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

} // namespace

// Scales the colour by both the given alpha and its own, so a vertex at alpha 0 is black and adds
// nothing. The returned index fits 16 bits only because the callers check the vertex count first.
quint16 GlowMesh::addVertex(QPointF p, const QColor& color, double alpha) {
    const double a = std::clamp(alpha, 0.0, 1.0) * color.alphaF();
    QSGGeometry::ColoredPoint2D v;
    v.set(static_cast<float>(p.x()), static_cast<float>(p.y()), channel(color.redF() * a),
          channel(color.greenF() * a), channel(color.blueF() * a), 0);
    vertices_.push_back(v);
    return static_cast<quint16>(vertices_.size() - 1);
}

void GlowMesh::addRing(QPointF centre, double radius, const QColor& color, double alpha) {
    for (const QPointF& u : unitCircle())
        addVertex(centre + u * radius, color, alpha);
}

void GlowMesh::addGlow(QPointF centre, double radius, const QColor& color, double alpha) {
    // Indices have 16 bits, so a shape that would not fit is dropped whole, before its first
    // vertex is added. At 13 vertices each, 5041 glows fit.
    if (radius <= 0.0 || alpha <= 0.0 || vertices_.size() + 1 + segments > 65535)
        return;
    const quint16 c = addVertex(centre, color, alpha);
    addRing(centre, radius, color, 0.0);
    // The modulo closes the fan: the last triangle joins rim vertex c + 12 to c + 1.
    for (int i = 0; i < segments; ++i)
        indices_.insert(indices_.end(),
                        {c, quint16(c + 1 + i), quint16(c + 1 + (i + 1) % segments)});
}

void GlowMesh::addDisc(QPointF centre, double radius, const QColor& color, double alpha) {
    if (radius <= 0.0 || alpha <= 0.0 || vertices_.size() + 1 + 2 * segments > 65535)
        return;
    const quint16 c = addVertex(centre, color, alpha);
    // The solid part ends half a unit inside the radius and the fade half a unit outside: radius 3
    // is solid to 2.5 and clear at 3.5.
    addRing(centre, std::max(0.0, radius - 0.5), color, alpha);
    addRing(centre, radius + 0.5, color, 0.0);
    for (int i = 0; i < segments; ++i) {
        // The inner ring starts at c + 1 and the outer at c + 13. Each segment takes one triangle
        // for the solid part and two for the soft band.
        const quint16 in0 = c + 1 + i;
        const quint16 in1 = c + 1 + (i + 1) % segments;
        const quint16 out0 = in0 + segments;
        const quint16 out1 = in1 + segments;
        indices_.insert(indices_.end(), {c, in0, in1, in0, out0, out1, in0, out1, in1});
    }
}

QSGGeometryNode* GlowMesh::commit(QSGGeometryNode* node) const {
    // A node passed in must come from an earlier commit, because the copies below rely on this
    // vertex layout and 16-bit index type.
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(static_cast<int>(vertices_.size()), static_cast<int>(indices_.size()));
    std::copy(vertices_.begin(), vertices_.end(), geometry->vertexDataAsColoredPoint2D());
    std::copy(indices_.begin(), indices_.end(), geometry->indexDataAsUShort());
    // Tells the renderer that the geometry of a reused node has changed.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
