#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The burst as scene-graph geometry, the same drawing as BurstCanvas for renderers that draw
// geometry (everything but the software renderer).
class BurstSprites : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double lifetime READ lifetime WRITE setLifetime NOTIFY lifetimeChanged)

public:
    explicit BurstSprites(QQuickItem* parent = nullptr);

    double elapsed() const { return elapsed_; }
    void setElapsed(double elapsed);
    double lifetime() const { return lifetime_; }
    void setLifetime(double lifetime);

signals:
    void elapsedChanged();
    void lifetimeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    double elapsed_ = 0.0;
    double lifetime_ = 2.2;
};
