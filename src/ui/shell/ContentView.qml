import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The window's content: the nebula and the spores behind everything, then the command deck,
// a fading divider and the signals panel; the confirmation sheet and the dialogs over them.
Item {
    id: content

    readonly property bool modalOpen: sheet.opened || dialogs.anyOpen || notice.opened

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
            objectName: "commandDeck"
            width: 420
            height: parent.height
            keysEnabled: !content.modalOpen
        }

        Item {
            objectName: "divider"
            width: 1
            height: parent.height

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 40
                anchors.bottomMargin: 40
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
            width: content.width - 421
            height: parent.height
        }
    }

    ShellMenu {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 10
        anchors.rightMargin: 12
        keysEnabled: !content.modalOpen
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

    // Each time the application becomes active: fresh disk figures and access state.
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                App.model.refreshStatus()
        }
    }
}
