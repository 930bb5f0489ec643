import QtQuick
import Halcyra.Theme

// The keyboard's mark: a thin outline in the control's tint with a soft glow, drawn just outside
// the control while it has the active focus. The pointer never shows it, so a click leaves no
// ring behind; a control that takes focus on click shows it only while focus stays.
Item {
    id: ring

    property Item target: parent
    property color tint: Colors.lime
    property real radius: height / 2
    // How far the outline stands off the control.
    property real offset: 3

    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -offset
    visible: target !== null && target.activeFocus
    z: 10

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -padding
        color: ring.tint
        radius: 6
        cornerRadius: ring.radius
        opacity: 0.55
    }
    Rectangle {
        anchors.fill: parent
        radius: ring.radius
        color: "transparent"
        border.width: 1.5
        border.color: ring.tint
    }
}
