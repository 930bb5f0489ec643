import QtQuick
import Halcyra.Theme

// The tri-state check box: a ring, then a filled disc with a minus (some) or a check mark (all).
// It only draws; the caller wraps it in its own tap handler. `checkState` follows the model's
// CheckState: 0 none, 1 some, 2 all (`state` is taken by Item).
Item {
    id: check

    property int checkState: 0
    property color tint: Colors.lime
    // 0 when none, 1 otherwise, moved by the spring (it overshoots a little).
    property real on: checkState !== 0 ? 1 : 0

    implicitWidth: Metrics.checkSize
    implicitHeight: Metrics.checkSize

    SpringBehavior on on {
        response: 0.25
        dampingFraction: 0.7
    }

    SoftShadow {
        objectName: "glow"
        anchors.fill: parent
        anchors.margins: -padding
        color: check.tint
        radius: Metrics.glowMedium
        cornerRadius: width / 2
        opacity: 0.7 * Math.max(0, check.on)
        visible: opacity > 0
    }

    Rectangle {
        objectName: "ring"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: Metrics.lineBold
        border.color: check.tint
        opacity: 0.45 + 0.45 * check.on
    }

    Rectangle {
        objectName: "fill"
        anchors.centerIn: parent
        width: Math.max(0, check.width * check.on) // inset 9 when none, 0 otherwise
        height: width
        radius: width / 2
        color: check.tint
        opacity: check.on
    }

    Text {
        objectName: "glyph"
        anchors.centerIn: parent
        text: Symbols.glyph(check.checkState === 1 ? "minus" : "checkmark")
        font.family: Fonts.icons
        font.pixelSize: Metrics.iconMicro
        // The icon font has one weight; an outline in the same colour gives the heavy stroke.
        style: Text.Outline
        styleColor: color
        color: Colors.inkOnTint
        opacity: check.on
    }
}
