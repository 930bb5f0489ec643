import QtQuick
import Halcyra.Theme
import Halcyra.UI

// What the last undo did, what went wrong in the last clean or undo (the details on hover), and
// whether the protected folders can be read: on a Mac the access the system grants, elsewhere
// the folders the scan was refused.
Column {
    id: footer

    readonly property int failureCount: App.window.failures.length
    // The unreadable-folders line was pressed: show them.
    signal unreadableRequested()

    spacing: Metrics.spacingSmall

    // Kept through the scan the undo ends with, which would otherwise replace it at once.
    Row {
        objectName: "undoSummaryLine"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: App.window.undoSummary !== ""
        spacing: Metrics.spacingIcon

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "arrow.uturn.backward"
            size: Metrics.iconCaption
            color: Colors.amber
        }
        Text {
            objectName: "undoSummaryText"
            anchors.verticalCenter: parent.verticalCenter
            text: App.window.undoSummary
            color: Colors.amber
            font.family: Fonts.system
            font.pixelSize: Metrics.textCaption
        }
    }

    Item {
        objectName: "failureLine"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: footer.failureCount > 0
        implicitWidth: failureRow.implicitWidth
        implicitHeight: failureRow.implicitHeight

        Row {
            id: failureRow
            spacing: Metrics.spacingIcon

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle.fill"
                size: Metrics.iconSmall
                color: Colors.amber
            }
            Text {
                objectName: "failureText"
                anchors.verticalCenter: parent.verticalCenter
                text: App.countedNoun(footer.failureCount, "item")
                      + " could not be processed — hover for details"
                color: Colors.amber
                font.family: Fonts.system
                font.pixelSize: Metrics.textCaption
            }
        }

        HoverHelp {
            objectName: "failureHelp"
            text: App.window.failures.join("\n")
        }
    }

    PlainButton {
        objectName: "unreadableLine"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, footer.width)
        visible: !App.onMac && App.model.unreadableFolders > 0
        text: App.countedNoun(App.model.unreadableFolders, "folder") + " could not be read"
        symbol: "lock.shield"
        symbolSize: Metrics.iconCaption
        color: Colors.textSecondary
        font.family: Fonts.system
        font.pixelSize: Metrics.textCaption
        font.weight: Font.Normal
        font.underline: hovered
        help: "Show which folders"
        onClicked: footer.unreadableRequested()
    }

    Row {
        objectName: "accessGranted"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: App.onMac && App.model.hasFullDiskAccess
        spacing: Metrics.spacingIcon

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "checkmark.shield.fill"
            size: Metrics.iconCaption
            color: Colors.opacity(Colors.lime, 0.7)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Full Disk Access granted"
            color: Colors.opacity(Colors.lime, 0.7)
            font.family: Fonts.system
            font.pixelSize: Metrics.textCaption
        }
    }

    PlainButton {
        objectName: "accessButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: App.onMac && !App.model.hasFullDiskAccess
        text: "Grant Full Disk Access for a deeper scan…"
        symbol: "lock.shield"
        color: Colors.textSecondary
        font.family: Fonts.system
        font.pixelSize: Metrics.textCaption
        font.weight: Font.Normal
        help: "Some caches and device backups are only readable with Full Disk Access. "
              + "Add Halcyra in System Settings, then rescan."
        onClicked: App.model.openFullDiskAccessSettings()
    }
}
