import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// A card's total and item count; while its unit is still scanning, a spinner; else CLEAR once
// its unit reported, NOT SCANNED when a stopped scan never reached it, a dash before any scan.
Item {
    id: status

    required property Item card

    readonly property bool hasBytes: card.bytes >= 1
    readonly property bool scanning: !hasBytes && App.model.phase === AppModel.Scanning && !card.completed
    readonly property string word: card.completed ? "CLEAR"
                                                  : App.model.scanStopped ? "NOT SCANNED" : "—"

    implicitWidth: hasBytes ? totals.implicitWidth : scanning ? spinnerRow.implicitWidth
                                                              : wordText.implicitWidth
    implicitHeight: hasBytes ? totals.implicitHeight : scanning ? spinnerRow.implicitHeight
                                                                : wordText.implicitHeight

    Column {
        id: totals
        objectName: "statusTotals"
        anchors.right: parent.right
        visible: status.hasBytes
        spacing: 1

        Text {
            objectName: "statusBytes"
            anchors.right: parent.right
            text: App.byteText(status.card.bytes)
            color: status.card.tint
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "statusCount"
            anchors.right: parent.right
            text: App.countedNoun(status.card.itemCount, "item")
            color: Colors.textSecondary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textCaption
        }
    }

    Row {
        id: spinnerRow
        anchors.right: parent.right
        visible: status.scanning
        spacing: Metrics.spacingSmall

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: Metrics.spinnerSize
            implicitHeight: Metrics.spinnerSize
            padding: 0
            running: status.scanning
        }
        Text {
            objectName: "statusScanning"
            anchors.verticalCenter: parent.verticalCenter
            text: "SCANNING"
            color: Colors.textSecondary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textCaption
            font.weight: Font.Medium
            font.letterSpacing: Metrics.trackingBadge
        }
    }

    Text {
        id: wordText
        objectName: "statusWord"
        anchors.right: parent.right
        visible: !status.hasBytes && !status.scanning
        text: status.word
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textCaption
        font.weight: Font.Medium
        font.letterSpacing: Metrics.trackingBadge
    }
}
