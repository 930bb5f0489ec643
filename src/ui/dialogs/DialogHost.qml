import QtQuick
import Halcyra.UI

// Shows the model's questions (a folder to move projects to, the same-disk warning, where to
// save the report) and hands each answer back, cancelled or not; and its short notices.
Item {
    id: host

    readonly property bool anyOpen: folderChooser.visible || saveDialog.visible || alert.opened

    FolderChooser {
        id: folderChooser
        onAccepted: App.dialogs.answerFolder(selectedFolder)
        onRejected: App.dialogs.answerFolder("")
    }

    // The window's own chooser rather than the toolkit's: its sizes read as everywhere else.
    FolderChooser {
        id: saveDialog
        objectName: "saveDialog"
        title: "Export Report"
        acceptLabel: "Save"
        saving: true
        onAccepted: App.dialogs.answerSave(selectedFile)
        onRejected: App.dialogs.answerSave("")
    }

    SameDiskAlert {
        id: alert
        onAnswered: button => App.dialogs.answerAlert(button)
    }

    NoticeLine {
        id: notice
    }

    Connections {
        target: App.dialogs
        ignoreUnknownSignals: true

        function onFolderRequested(message, confirmTitle) {
            folderChooser.title = message
            folderChooser.acceptLabel = confirmTitle
            folderChooser.selectedFolder = App.dialogs.homeFolderUrl()
            folderChooser.open()
        }
        function onAlertRequested(message, informativeText, firstButton, secondButton) {
            alert.message = message
            alert.informativeText = informativeText
            alert.firstButton = firstButton
            alert.secondButton = secondButton
            alert.open()
        }
        function onSaveRequested(suggestedName) {
            saveDialog.fileName = suggestedName
            saveDialog.selectedFolder = App.dialogs.homeFolderUrl()
            saveDialog.open()
        }
        function onNoticeRequested(text, copyText) {
            notice.show(text, copyText)
        }
    }
}
