import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Halcyra.Theme

// An unstyled button: its label (an optional symbol and a text) and nothing around it.
T.AbstractButton {
    id: control

    property string symbol: ""
    property real symbolSize: font.pixelSize
    property color color: Colors.textSecondary
    property string help: ""

    hoverEnabled: true
    // Return and Enter press the focused button as Space does (and before the window's own
    // Return shortcut).
    Keys.onShortcutOverride: event => event.accepted = activeFocus && (event.key === Qt.Key_Return
                                                                       || event.key === Qt.Key_Enter)
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    // Tab reaches it; a click does not take the focus (and so leaves no ring).
    focusPolicy: Qt.TabFocus
    padding: 0
    spacing: Metrics.spacingIcon
    font.family: Fonts.monospaced
    font.pixelSize: Metrics.textSmall
    font.weight: Font.Medium

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: !enabled ? 0.35 : down ? 0.55 : hovered ? 0.8 : 1.0

    contentItem: Row {
        spacing: control.text !== "" && control.symbol !== "" ? control.spacing : 0

        SymbolIcon {
            visible: control.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: control.symbol
            size: control.symbolSize
            color: control.color
        }
        Text {
            visible: control.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.color
        }
    }

    FocusRing {
        tint: control.color
        radius: Metrics.radiusSmall
        offset: Metrics.spacingTiny
    }

    ToolTip.visible: hovered && help !== ""
    ToolTip.text: help
    ToolTip.delay: 600
    Accessible.name: text
}
