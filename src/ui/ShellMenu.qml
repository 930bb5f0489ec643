import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The application's commands, in a small menu button since most Linux desktops have no global
// menu bar: Scan (Ctrl+R; not while scanning or cleaning) and Check for Updates….
Item {
    id: shell

    readonly property bool canScan: !App.busy
    readonly property bool canCheck: App.updater ? App.updater.canCheckForUpdates : false
    property bool keysEnabled: true

    implicitWidth: 28
    implicitHeight: 28

    Shortcut {
        sequence: "Ctrl+R"
        enabled: shell.keysEnabled && shell.canScan
        onActivated: App.startScan()
    }

    PlainButton {
        id: button
        objectName: "menuButton"
        anchors.fill: parent
        color: Colors.textSecondary
        help: "Commands"
        Accessible.name: "Commands"
        onClicked: menu.open()

        contentItem: Text {
            // "more_vert" from the icon font.
            text: "\ue5d4"
            font.family: Fonts.icons
            font.pixelSize: 18
            color: button.color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Menu {
        id: menu
        objectName: "shellMenu"
        y: button.height + 4
        x: button.width - width

        MenuItem {
            id: scanItem
            objectName: "scanMenuItem"
            text: "Scan"
            enabled: shell.canScan
            onTriggered: App.startScan()
            contentItem: Item {
                implicitWidth: label.implicitWidth + 40 + hint.implicitWidth
                implicitHeight: label.implicitHeight
                Text {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: scanItem.text
                    font: scanItem.font
                    color: scanItem.palette.windowText
                    opacity: scanItem.enabled ? 1 : 0.4
                }
                Text {
                    id: hint
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ctrl+R"
                    font: scanItem.font
                    color: scanItem.palette.windowText
                    opacity: 0.5
                }
            }
        }
        MenuItem {
            objectName: "updatesMenuItem"
            text: "Check for Updates…"
            enabled: shell.canCheck
            onTriggered: App.updater.checkForUpdates()
        }
    }
}
