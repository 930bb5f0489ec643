import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The buttons of the current phase, with their keys: Return for the default action, Escape to
// abort a scan or stop a clean, Ctrl+Z to undo (Qt maps Ctrl to Command on macOS).
Item {
    id: actions

    readonly property int phase: App.model.phase
    readonly property bool settled: phase === AppModel.Ready || phase === AppModel.Finished
    readonly property bool cleanShown: settled && (phase === AppModel.Ready || App.selectedCount > 0)
    readonly property bool undoShown: phase === AppModel.Finished && App.model.restorableCount > 0
    readonly property bool emptyTrashShown: phase === AppModel.Finished && App.model.trashedCount > 0
    // Keys act only on the window itself, not through a sheet or dialog in front of it.
    property bool keysEnabled: true

    implicitHeight: Metrics.actionsHeight

    function defaultAction() {
        if (phase === AppModel.Idle)
            App.model.startScan()
        else if (cleanShown && App.selectedCount > 0)
            App.window.requestClean()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: actions.keysEnabled && (actions.phase === AppModel.Idle
                                         || (actions.cleanShown && App.selectedCount > 0))
        onActivated: actions.defaultAction()
    }
    Shortcut {
        sequence: "Escape"
        enabled: actions.keysEnabled && (actions.phase === AppModel.Scanning
                                         || actions.phase === AppModel.Cleaning)
        onActivated: actions.phase === AppModel.Scanning ? App.model.cancelScan() : App.model.stopPlan()
    }
    Shortcut {
        sequence: "Ctrl+Z"
        enabled: actions.keysEnabled && actions.undoShown
        onActivated: App.model.restore()
    }

    PlasmaButton {
        objectName: "initiateScanButton"
        anchors.centerIn: parent
        visible: actions.phase === AppModel.Idle
        text: "Initiate Scan"
        symbol: "dot.radiowaves.left.and.right"
        tint: Colors.lime
        prominent: true
        onClicked: App.model.startScan()
    }

    Column {
        anchors.centerIn: parent
        visible: actions.phase === AppModel.Scanning
        spacing: Metrics.spacingMedium

        TintedProgressBar {
            objectName: "scanProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Metrics.actionWidth
            from: 0
            to: App.model.categoryCount
            value: App.model.completedCount
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Metrics.spacingSection

            Text {
                objectName: "sectorText"
                anchors.verticalCenter: parent.verticalCenter
                text: "SECTOR " + App.model.completedCount + "/" + App.model.categoryCount
                color: Colors.textSecondary
                font.family: Fonts.monospaced
                font.pixelSize: Metrics.textSmall
                font.weight: Font.Medium
                font.letterSpacing: Metrics.trackingAction
            }
            PlainButton {
                objectName: "abortButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Abort"
                color: Colors.rose
                font.pixelSize: Metrics.textSmall
                font.weight: Font.Bold
                onClicked: App.model.cancelScan()
            }
        }
    }

    Column {
        anchors.centerIn: parent
        visible: actions.phase === AppModel.Cleaning
        spacing: Metrics.spacingMedium

        TintedProgressBar {
            objectName: "cleanProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Metrics.actionWidth
            from: 0
            to: Math.max(App.model.cleanTotal, 1)
            value: App.progressDone
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Metrics.spacingSection

            Text {
                objectName: "reclaimingText"
                anchors.verticalCenter: parent.verticalCenter
                text: "RECLAIMING " + App.progressDone + "/" + App.model.cleanTotal
                color: Colors.textSecondary
                font.family: Fonts.monospaced
                font.pixelSize: Metrics.textSmall
                font.weight: Font.Medium
                font.letterSpacing: Metrics.trackingAction
            }
            // What is done stays done; the rest stays selected.
            PlainButton {
                objectName: "stopButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Stop"
                color: Colors.rose
                font.pixelSize: Metrics.textSmall
                font.weight: Font.Bold
                onClicked: App.model.stopPlan()
            }
        }
    }

    // An undo runs to its end: half the items back would leave the rest where nobody looks.
    Column {
        anchors.centerIn: parent
        visible: actions.phase === AppModel.Restoring
        spacing: Metrics.spacingMedium

        TintedProgressBar {
            objectName: "restoreProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Metrics.actionWidth
            from: 0
            to: Math.max(App.model.cleanTotal, 1)
            value: App.progressDone
        }
        Text {
            objectName: "restoringText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "RESTORING " + App.progressDone + "/" + App.model.cleanTotal
            color: Colors.textSecondary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textSmall
            font.weight: Font.Medium
            font.letterSpacing: Metrics.trackingAction
        }
    }

    // With three buttons the row can outgrow the column: the buttons then draw closer, and
    // whatever still does not fit is scaled down as a whole.
    Row {
        id: settledRow
        readonly property bool crowded: actions.cleanShown && actions.undoShown
                                        || actions.emptyTrashShown
        readonly property int buttonPadding: crowded ? Metrics.buttonPaddingCompactH
                                                     : Metrics.buttonPaddingH
        anchors.centerIn: parent
        visible: actions.settled
        spacing: crowded ? Metrics.spacingTight : Metrics.spacingLarge
        scale: Math.min(1, actions.width / Math.max(1, implicitWidth))

        PlasmaButton {
            objectName: "cleanButton"
            leftPadding: settledRow.buttonPadding
            rightPadding: settledRow.buttonPadding
            visible: actions.cleanShown
            enabled: App.selectedCount > 0
            text: App.selectedBytes < 1 ? "Select items to clean"
                                        : "Clean " + App.byteText(App.selectedBytes)
            symbol: "sparkles"
            tint: Colors.lime
            prominent: true
            onClicked: App.window.requestClean()
        }
        PlasmaButton {
            objectName: "undoButton"
            leftPadding: settledRow.buttonPadding
            rightPadding: settledRow.buttonPadding
            visible: actions.undoShown
            text: "Undo"
            symbol: "arrow.uturn.backward"
            tint: Colors.amber
            prominent: false
            onClicked: App.model.restore()
            ToolTip.visible: hovered
            ToolTip.text: "Put the items back where they were"
            ToolTip.delay: 600
        }
        PlasmaButton {
            objectName: "emptyTrashButton"
            leftPadding: settledRow.buttonPadding
            rightPadding: settledRow.buttonPadding
            visible: actions.emptyTrashShown
            text: "Empty these from the Trash"
            symbol: "trash.fill"
            tint: Colors.rose
            prominent: false
            onClicked: App.model.emptyTrashed()
            ToolTip.visible: hovered
            ToolTip.text: "Delete for good what this clean moved to the Trash, and only that"
            ToolTip.delay: 600
        }
        PlasmaButton {
            objectName: "rescanButton"
            leftPadding: settledRow.buttonPadding
            rightPadding: settledRow.buttonPadding
            text: actions.phase === AppModel.Finished ? "Scan Again" : "Rescan"
            symbol: "arrow.clockwise"
            tint: Colors.cyan
            prominent: actions.phase === AppModel.Finished && App.selectedCount === 0
            onClicked: App.model.startScan()
        }
    }
}
