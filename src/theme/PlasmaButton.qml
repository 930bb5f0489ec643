import QtQuick
import QtQuick.Templates as T
import Halcyra.Theme

// The application's button: a capsule in `tint`, filled and glowing when `prominent`, a faint
// tinted glass otherwise. Its label is `symbol` (a symbol name, optional) and `text`.
T.Button {
    id: control

    property color tint: Colors.lime
    property bool prominent: false
    property string symbol: ""
    // View-local pointer state; bound to the real state, pinned only by the gallery.
    property bool hovering: hovered
    property bool pressing: down

    // 0..1, moved by the two springs of the look.
    property real hoverAmount: hovering ? 1 : 0
    property real pressAmount: pressing ? 1 : 0
    readonly property real glowOpacity: prominent && enabled ? 0.45 + 0.30 * hoverAmount : 0

    SpringBehavior on hoverAmount {
        response: 0.3
        dampingFraction: 1.0
    }
    SpringBehavior on pressAmount {
        response: 0.18
        dampingFraction: 1.0
    }

    hoverEnabled: true
    // Return and Enter press the focused button as Space does (and before the window's own
    // Return shortcut).
    Keys.onShortcutOverride: event => event.accepted = activeFocus && (event.key === Qt.Key_Return
                                                                       || event.key === Qt.Key_Enter)
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    // Tab reaches it; a click does not take the focus (and so leaves no ring).
    focusPolicy: Qt.TabFocus
    leftPadding: Metrics.buttonPaddingH
    rightPadding: Metrics.buttonPaddingH
    topPadding: Metrics.buttonPaddingV
    bottomPadding: Metrics.buttonPaddingV
    spacing: Metrics.spacingSmall
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    font.family: Fonts.rounded
    font.pixelSize: Metrics.textTitle
    font.weight: Font.DemiBold
    font.letterSpacing: Metrics.trackingButton

    scale: 1.0 - 0.04 * pressAmount
    opacity: enabled ? 1.0 : 0.35

    // Only the capsule answers the pointer.
    containmentMask: CapsuleMask {
        item: control
    }

    background: Item {
        implicitWidth: Metrics.controlMinimumWidth
        implicitHeight: Metrics.controlHeight

        SoftShadow {
            objectName: "glow"
            anchors.fill: parent
            anchors.margins: -padding
            color: control.tint
            radius: Metrics.glowLarge + Metrics.glowDisc * control.hoverAmount
            cornerRadius: (height - 2 * padding) / 2
            opacity: control.glowOpacity
            visible: opacity > 0
        }

        RoundedGradient {
            objectName: "prominentFill"
            anchors.fill: parent
            visible: control.prominent
            radius: height / 2
            startColor: control.tint
            middleColor: Colors.opacity(control.tint, 0.86)
            endColor: Colors.opacity(control.tint, 0.72)
        }

        Rectangle {
            objectName: "plainFill"
            anchors.fill: parent
            visible: !control.prominent
            radius: height / 2
            color: Colors.opacity(control.tint, 0.07 + 0.07 * control.hoverAmount)
            border.width: 1
            border.color: Colors.opacity(control.tint, 0.45)
        }
    }

    contentItem: Row {
        spacing: control.spacing

        SymbolIcon {
            visible: control.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: control.symbol
            size: Metrics.iconButton
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.prominent ? Colors.inkOnProminent : control.tint
        }
    }

    FocusRing {
        tint: control.tint
    }

    // Brightness: darker while pressed, lighter under the pointer.
    Rectangle {
        objectName: "brightness"
        anchors.fill: parent
        radius: height / 2
        z: 2
        readonly property real amount: -0.06 * control.pressAmount
                                       + 0.05 * control.hoverAmount * (1 - control.pressAmount)
        color: amount < 0 ? Colors.black : Colors.white
        opacity: Math.abs(amount)
        visible: opacity > 0.001
    }
}
