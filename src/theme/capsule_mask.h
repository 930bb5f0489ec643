#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A containment mask that lets only the capsule inside an item's rectangle (the stadium whose
// ends are half-circles of the item's height) answer the pointer.
class CapsuleMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item MEMBER item_ NOTIFY itemChanged)

public:
    using QObject::QObject;
    Q_INVOKABLE bool contains(const QPointF& point) const;

signals:
    void itemChanged();

private:
    QQuickItem* item_ = nullptr;
};
