#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The spores as scene-graph geometry, the same drawing as SporeCanvas for renderers that draw
// geometry (everything but the software renderer).
class SporeSprites : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit SporeSprites(QQuickItem* parent = nullptr);

    double time() const { return time_; }
    void setTime(double time);

signals:
    void timeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    double time_ = 0.0;
};
