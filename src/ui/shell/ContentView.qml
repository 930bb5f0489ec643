import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The window's content: the nebula and the spores behind everything, then the command deck,
// a fading divider and the signals panel; the confirmation sheet and the dialogs over them.
Item {
    id: content

    readonly property bool modalOpen: sheet.opened || dialogs.anyOpen || notice.opened
                                      || unreadable.opened || about.opened || help.opened
                                      || settings.opened

    NebulaBackground {
        anchors.fill: parent
    }
    SporeField {
        anchors.fill: parent
    }

    Row {
        anchors.fill: parent
        spacing: 0

        CommandDeck {
            id: deck
            objectName: "commandDeck"
            // 420 points where there is room; narrower windows give the panel the difference.
            width: Math.round(Math.max(Metrics.deckMinimumWidth,
                                           Math.min(Metrics.deckWidth, content.width * 0.34)))
            height: parent.height
            keysEnabled: !content.modalOpen
            onUnreadableRequested: unreadable.showFolders()
        }

        Item {
            objectName: "divider"
            width: 1
            height: parent.height

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: Metrics.panelTop
                anchors.bottomMargin: Metrics.panelTop
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1 / 3; color: Colors.opacity(Colors.lime, 0.22) }
                    GradientStop { position: 2 / 3; color: Colors.opacity(Colors.cyan, 0.18) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }

        SignalsPanel {
            objectName: "signalsPanel"
            width: content.width - deck.width - 1
            height: parent.height
        }
    }

    ShellMenu {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Metrics.menuButtonTop
        anchors.rightMargin: Metrics.menuButtonRight
        keysEnabled: !content.modalOpen
        onAboutRequested: about.open()
        onHelpRequested: help.open()
        onSettingsRequested: settings.open()
    }

    ConfirmationSheet {
        id: sheet
    }
    DialogHost {
        id: dialogs
    }
    UpdateNotice {
        id: notice
    }
    FolderListDialog {
        id: unreadable
    }
    AboutDialog {
        id: about
    }
    HelpDialog {
        id: help
    }
    SettingsPanel {
        id: settings
    }

    // Each time the application becomes active: fresh disk figures and access state.
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                App.model.refreshStatus()
        }
    }
}
