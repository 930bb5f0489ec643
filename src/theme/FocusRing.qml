import QtQuick
import Halcyra.Theme

// The keyboard's mark: a thin outline in the control's tint with a soft glow around it, drawn
// just outside the control while it has the active focus. Controls that a click does not focus
// never show it to the pointer.
Item {
    id: ring

    property Item target: parent
    property color tint: Colors.lime
    property real radius: height / 2
    // How far the outline stands off the control.
    property real offset: Metrics.focusRingOffset

    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -offset
    visible: target !== null && target.activeFocus
    z: 10

    // The glow: wider, fainter outlines around the line (a filled soft shadow would tint the
    // whole of a large control such as a card).
    Repeater {
        model: [{spread: Metrics.focusGlowFar, alpha: 0.12},
                {spread: Metrics.focusGlowNear, alpha: 0.28}]
        Rectangle {
            required property var modelData
            anchors.fill: parent
            anchors.margins: -modelData.spread
            radius: ring.radius + modelData.spread
            color: "transparent"
            border.width: Metrics.focusRingWidth
            border.color: Colors.opacity(ring.tint, modelData.alpha)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: ring.radius
        color: "transparent"
        border.width: Metrics.lineBold
        border.color: ring.tint
    }
}
