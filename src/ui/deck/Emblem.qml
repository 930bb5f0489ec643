import QtQuick
import QtQuick.Shapes
import Halcyra.Theme

// The product's emblem: a ring, an orbit tilted across it, and a glowing core.
Item {
    id: emblem

    implicitWidth: Metrics.emblemSize
    implicitHeight: Metrics.emblemSize

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Metrics.lineBold
        border.color: Colors.opacity(Colors.lime, 0.7)
    }

    Shape {
        anchors.centerIn: parent
        width: Metrics.emblemOrbitWidth
        height: Metrics.emblemOrbitHeight
        rotation: -25
        // Multisampled so the thin orbit stays smooth on the hardware renderer.
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: Colors.opacity(Colors.cyan, 0.7)
            strokeWidth: Metrics.lineStroke
            fillColor: "transparent"
            PathAngleArc {
                centerX: Metrics.emblemOrbitWidth / 2
                centerY: Metrics.emblemOrbitHeight / 2
                radiusX: (Metrics.emblemOrbitWidth - Metrics.lineStroke) / 2
                radiusY: (Metrics.emblemOrbitHeight - Metrics.lineStroke) / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    SoftShadow {
        anchors.centerIn: parent
        width: Metrics.emblemDot + 2 * padding
        height: Metrics.emblemDot + 2 * padding
        color: Colors.lime
        radius: Metrics.glowMedium
        cornerRadius: Metrics.emblemDot / 2
    }
    Rectangle {
        anchors.centerIn: parent
        width: Metrics.emblemDot
        height: Metrics.emblemDot
        radius: Metrics.emblemDot / 2
        color: Colors.lime
    }
}
