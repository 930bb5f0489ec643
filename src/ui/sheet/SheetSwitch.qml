import QtQuick
import QtQuick.Templates as T
import Halcyra.Theme

// A switch with a title and a line of explanation beside it.
T.Switch {
    id: control

    property string explanation
    property color explanationColor: Colors.textSecondary
    property color tint: Colors.lime
    property bool reduceMotion: Motion.reduceMotion

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight)
    leftPadding: indicator.width + Metrics.spacingLarge
    padding: 0
    focusPolicy: Qt.TabFocus
    // Return and Enter press the focused button as Space does (and before the window's own
    // Return shortcut).
    Keys.onShortcutOverride: event => event.accepted = activeFocus && (event.key === Qt.Key_Return
                                                                       || event.key === Qt.Key_Enter)
    Keys.onReturnPressed: {
        control.toggle()
        control.toggled()
    }
    Keys.onEnterPressed: {
        control.toggle()
        control.toggled()
    }

    indicator: Rectangle {
        x: 0
        FocusRing {
            target: parent
            tint: control.tint
            visible: control.activeFocus
        }
        anchors.verticalCenter: control.verticalCenter
        implicitWidth: Metrics.switchWidth
        implicitHeight: Metrics.switchHeight
        radius: height / 2
        color: control.checked ? control.tint : Colors.edge
        border.width: 1
        border.color: control.checked ? control.tint : Colors.edgeStrong

        Rectangle {
            width: Metrics.switchKnob
            height: Metrics.switchKnob
            radius: Metrics.switchKnob / 2
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - y : y
            color: Colors.white

            Behavior on x {
                enabled: !control.reduceMotion
                Spring {
                    response: 0.3
                    dampingFraction: 1.0
                }
            }
        }
    }

    contentItem: Column {
        spacing: Metrics.spacingLine

        Text {
            text: control.text
            color: Colors.textPrimary
            font.family: Fonts.system
            font.pixelSize: Metrics.textCallout
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "explanation"
            text: control.explanation
            color: control.explanationColor
            font.family: Fonts.system
            font.pixelSize: Metrics.textCaption
            wrapMode: Text.WordWrap
            width: control.availableWidth
        }
    }
}
