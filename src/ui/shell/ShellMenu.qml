import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The application's commands, in a small menu button since most Linux desktops have no global
// menu bar: Scan (Ctrl+R; not while scanning or cleaning), Reduce Motion (for this run),
// Settings…, Help, About and Check for Updates….
Item {
    id: shell

    readonly property bool canScan: !App.model.busy
    readonly property bool canCheck: App.updater ? App.updater.canCheckForUpdates : false
    property bool keysEnabled: true
    signal aboutRequested()
    signal helpRequested()
    signal settingsRequested()

    implicitWidth: Metrics.menuButtonSize
    implicitHeight: Metrics.menuButtonSize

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
            font.pixelSize: Metrics.textMenuButton
            color: button.color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    PlainMenu {
        id: menu
        objectName: "shellMenu"
        y: button.height + Metrics.spacingTiny
        x: button.width - width

        MenuCommand {
            objectName: "scanMenuItem"
            text: "Scan"
            hint: "Ctrl+R"
            enabled: shell.canScan
            onTriggered: App.model.startScan()
        }
        MenuCommand {
            objectName: "reduceMotionMenuItem"
            text: "Reduce Motion"
            hint: Motion.reduceMotion ? "On" : "Off"
            onTriggered: Motion.choose(!Motion.reduceMotion)
        }
        MenuCommand {
            objectName: "settingsMenuItem"
            text: "Settings\u2026"
            onTriggered: shell.settingsRequested()
        }
        MenuCommand {
            objectName: "helpMenuItem"
            text: "Help"
            hint: "F1"
            onTriggered: shell.helpRequested()
        }
        MenuCommand {
            objectName: "aboutMenuItem"
            text: "About Halcyra"
            onTriggered: shell.aboutRequested()
        }
        MenuCommand {
            objectName: "updatesMenuItem"
            text: "Check for Updates\u2026"
            enabled: shell.canCheck
            onTriggered: App.updater.checkForUpdates()
        }
    }
}
