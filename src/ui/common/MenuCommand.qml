import QtQuick
import QtQuick.Controls
import Halcyra.Theme

// A command of a menu, drawn in the window's colours and fonts: a soft tint under the pointer
// or the keyboard, faded when it cannot run, with its key on the right.
MenuItem {
    id: command
    property string hint
    font.family: Fonts.system
    font.pixelSize: Metrics.textCallout
    leftPadding: Metrics.spacingLarge
    rightPadding: Metrics.spacingLarge
    implicitHeight: Metrics.menuRowHeight
    background: Rectangle {
        objectName: "commandBackground"
        radius: Metrics.radiusRow
        color: command.highlighted && command.enabled ? Colors.opacity(Colors.cyan, 0.16)
                                                      : "transparent"
    }
    contentItem: Item {
        objectName: "commandContent"
        implicitWidth: label.implicitWidth
                       + (command.hint !== "" ? Metrics.menuHintGap + key.implicitWidth : 0)
        implicitHeight: label.implicitHeight
        opacity: command.enabled ? 1 : 0.35
        Text {
            id: label
            objectName: "commandLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: command.text
            font: command.font
            color: command.highlighted && command.enabled ? Colors.cyan : Colors.textPrimary
        }
        Text {
            id: key
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: command.hint
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textSmall
            color: Colors.textSecondary
        }
    }
}
