import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// A modal panel that tells something and lets go: a symbol and a title, whatever is put inside,
// and a Close button (Escape too), with room for one more action beside it.
Popup {
    id: panel

    property string title
    property string symbol: "info.circle"
    property color tint: Colors.cyan
    // An action beside Close, shown when it has a text.
    property string actionText
    property bool actionEnabled: true
    signal action()
    default property alias content: body.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Metrics.dialogMargin : Metrics.dialogWidth,
                    Metrics.dialogWidth)
    height: Math.min(parent ? parent.height - 2 * Metrics.dialogMargin : implicitHeight,
                     implicitHeight)
    padding: Metrics.dialogPadding
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

    Overlay.modal: Rectangle {
        color: Colors.scrim
    }

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusDialog
        border.width: 1
        border.color: Colors.edge
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingLarge

        RowLayout {
            spacing: Metrics.spacingLarge
            SymbolIcon {
                symbol: panel.symbol
                size: Metrics.iconDialog
                color: panel.tint
            }
            Text {
                objectName: "infoTitle"
                Layout.fillWidth: true
                text: panel.title
                color: Colors.textPrimary
                font.family: Fonts.system
                font.pixelSize: Metrics.textDialogTitle
                font.weight: Font.Bold
                wrapMode: Text.WordWrap
            }
        }

        ColumnLayout {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Metrics.spacingMedium
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Metrics.spacingMedium
            Item {
                Layout.fillWidth: true
            }
            PlasmaButton {
                objectName: "infoActionButton"
                visible: panel.actionText !== ""
                text: panel.actionText
                enabled: panel.actionEnabled
                opacity: enabled ? 1 : 0.4
                tint: panel.tint
                prominent: false
                topPadding: Metrics.buttonPaddingDialogV
                bottomPadding: Metrics.buttonPaddingDialogV
                onClicked: panel.action()
            }
            PlasmaButton {
                id: closeButton
                objectName: "infoCloseButton"
                text: "Close"
                tint: Colors.textSecondary
                prominent: false
                topPadding: Metrics.buttonPaddingDialogV
                bottomPadding: Metrics.buttonPaddingDialogV
                onClicked: panel.close()
            }
        }
    }
}
