import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The application's commands, in a small menu button since most Linux desktops have no global
// menu bar: Scan (Ctrl+R; not while scanning or cleaning), Reduce Motion (for this run), Help,
// About and Check for Updates….
Item {
    id: shell

    readonly property bool canScan: !App.model.busy
    readonly property bool canCheck: App.updater ? App.updater.canCheckForUpdates : false
    property bool keysEnabled: true
    signal aboutRequested()
    signal helpRequested()

    implicitWidth: 28
    implicitHeight: 28

    Shortcut {
        sequence: "Ctrl+R"
        enabled: shell.keysEnabled && shell.canScan
        onActivated: App.model.startScan()
    }

    Shortcut {
        sequence: "F1"
        enabled: shell.keysEnabled
        onActivated: shell.helpRequested()
    }

    PlainButton {
        id: button
        objectName: "menuButton"
        anchors.fill: parent
        color: Colors.textSecondary
        // No help text over the open menu.
        help: menu.opened ? "" : "Commands"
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

    // A command of the menu, drawn in the window's colours and fonts: a soft tint under the
    // pointer or the keyboard, faded when it cannot run, with its key on the right.
    component Command: MenuItem {
        id: command
        property string hint
        font.family: Fonts.system
        font.pixelSize: Metrics.textCallout
        leftPadding: 12
        rightPadding: 12
        implicitHeight: 32
        background: Rectangle {
            objectName: "commandBackground"
            radius: Metrics.radiusRow
            color: command.highlighted && command.enabled ? Colors.opacity(Colors.cyan, 0.16)
                                                          : "transparent"
        }
        contentItem: Item {
            objectName: "commandContent"
            implicitWidth: label.implicitWidth + (command.hint !== "" ? 40 + key.implicitWidth : 0)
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

    Menu {
        id: menu
        objectName: "shellMenu"
        y: button.height + 4
        x: button.width - width
        padding: 4
        font.family: Fonts.system
        background: Rectangle {
            implicitWidth: 200
            color: Colors.opacity(Colors.spaceBlack, 0.97)
            radius: Metrics.radiusMenu
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }

        Command {
            objectName: "scanMenuItem"
            text: "Scan"
            hint: "Ctrl+R"
            enabled: shell.canScan
            onTriggered: App.model.startScan()
        }
        Command {
            objectName: "reduceMotionMenuItem"
            text: "Reduce Motion"
            hint: Motion.reduceMotion ? "On" : "Off"
            onTriggered: Motion.choose(!Motion.reduceMotion)
        }
        Command {
            objectName: "helpMenuItem"
            text: "Help"
            hint: "F1"
            onTriggered: shell.helpRequested()
        }
        Command {
            objectName: "aboutMenuItem"
            text: "About Halcyra"
            onTriggered: shell.aboutRequested()
        }
        Command {
            objectName: "updatesMenuItem"
            text: "Check for Updates\u2026"
            enabled: shell.canCheck
            onTriggered: App.updater.checkForUpdates()
        }
    }
}
