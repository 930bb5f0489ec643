import QtQuick
import QtQuick.Shapes
import Halcyra.Theme

// The radar dish drawn without shaders: a dark green disc, four range rings, cross-hairs and a
// beam that trails behind bearing `sweep` (radians, clockwise on screen).
Item {
    id: dish

    property real sweep: 0
    property real intensity: 0.35
    readonly property real side: Math.min(width, height)

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: dish.width / 2
                centerY: dish.height / 2
                centerRadius: Metrics.dishGradient
                focalX: centerX
                focalY: centerY
                GradientStop {
                    position: 0
                    color: Colors.dishCenter
                }
                GradientStop {
                    position: 1
                    color: Colors.dishRim
                }
            }
            PathAngleArc {
                centerX: dish.width / 2
                centerY: dish.height / 2
                radiusX: dish.side / 2
                radiusY: dish.side / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property int n: index + 1
            anchors.centerIn: parent
            width: dish.side * n * 0.25
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Colors.opacity(Colors.lime, n === 4 ? 0.6 : 0.22)
        }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: dish.side
        color: Colors.opacity(Colors.lime, 0.12)
    }
    Rectangle {
        anchors.centerIn: parent
        width: dish.side
        height: 1
        color: Colors.opacity(Colors.lime, 0.12)
    }

    // The beam. A conical gradient runs counter-clockwise from its angle, so it starts at the
    // beam's bearing and falls off behind it.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: ConicalGradient {
                centerX: dish.width / 2
                centerY: dish.height / 2
                angle: -dish.sweep * 180 / Math.PI
                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 0.005
                    color: Colors.opacity(Colors.cyan, 0.55 * dish.intensity)
                }
                GradientStop {
                    position: 0.45
                    color: Colors.opacity(Colors.lime, 0.05 * dish.intensity)
                }
                GradientStop {
                    position: 1
                    color: "transparent"
                }
            }
            PathAngleArc {
                centerX: dish.width / 2
                centerY: dish.height / 2
                radiusX: dish.side / 2
                radiusY: dish.side / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
