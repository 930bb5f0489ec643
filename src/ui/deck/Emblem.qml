import QtQuick
import QtQuick.Shapes
import Halcyra.Theme

// The product's emblem: a ring, an orbit tilted across it, and a glowing core.
Item {
    id: emblem

    implicitWidth: 26
    implicitHeight: 26

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: Colors.opacity(Colors.lime, 0.7)
    }

    Shape {
        anchors.centerIn: parent
        width: 34
        height: 12
        rotation: -25
        // Multisampled so the thin orbit stays smooth on the hardware renderer.
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: Colors.opacity(Colors.cyan, 0.7)
            strokeWidth: 1.2
            fillColor: "transparent"
            PathAngleArc {
                centerX: 17
                centerY: 6
                radiusX: 17 - 0.6
                radiusY: 6 - 0.6
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    SoftShadow {
        anchors.centerIn: parent
        width: 7 + 2 * padding
        height: 7 + 2 * padding
        color: Colors.lime
        radius: 6
        cornerRadius: 3.5
    }
    Rectangle {
        anchors.centerIn: parent
        width: 7
        height: 7
        radius: 3.5
        color: Colors.lime
    }
}
