import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme

// A modal alert with a message, an explanation and two buttons; the first is the default
// (Return) and sits rightmost, where the eye ends.
Popup {
    id: alert

    property string message
    property string informativeText
    property string firstButton
    property string secondButton
    signal answered(int button)

    property bool answeredOnce: false

    function answer(button) {
        if (answeredOnce)
            return
        answeredOnce = true
        close()
        answered(button)
    }

    onAboutToShow: answeredOnce = false

    objectName: "sameDiskAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    // Wide enough for both buttons side by side, whatever their titles.
    width: Math.max(Metrics.alertWidth, buttons.implicitWidth + leftPadding + rightPadding)
    padding: Metrics.dialogPadding
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    Overlay.modal: Rectangle {
        color: Colors.scrim
    }

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusDialog
        border.width: 1
        border.color: Colors.edge
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: alert.opened
        onActivated: alert.answer(0)
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingMedium

        RowLayout {
            spacing: Metrics.spacingLarge
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle.fill"
                size: Metrics.iconAlert
                color: Colors.amber
            }
            ColumnLayout {
                spacing: Metrics.spacingSmall
                Text {
                    Layout.fillWidth: true
                    text: alert.message
                    color: Colors.textPrimary
                    font.family: Fonts.system
                    font.pixelSize: Metrics.textTitle
                    font.weight: Font.Bold
                    wrapMode: Text.WordWrap
                }
                Text {
                    Layout.fillWidth: true
                    text: alert.informativeText
                    color: Colors.opacity(Colors.textPrimary, 0.75)
                    font.family: Fonts.system
                    font.pixelSize: Metrics.textBody
                    wrapMode: Text.WordWrap
                }
            }
        }

        RowLayout {
            id: buttons
            objectName: "alertButtons"
            Layout.fillWidth: true
            Layout.topMargin: Metrics.spacingTight
            spacing: Metrics.spacingMedium
            Item {
                Layout.fillWidth: true
            }
            PlasmaButton {
                objectName: "alertSecondButton"
                text: alert.secondButton
                tint: Colors.textSecondary
                prominent: false
                onClicked: alert.answer(1)
            }
            PlasmaButton {
                objectName: "alertFirstButton"
                text: alert.firstButton
                tint: Colors.lime
                prominent: true
                onClicked: alert.answer(0)
            }
        }
    }
}
