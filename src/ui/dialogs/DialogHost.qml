import QtQuick
import QtQuick.Dialogs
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

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: "Export Report"
        acceptLabel: "Save"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Comma-separated values (*.csv)"]
        defaultSuffix: "csv"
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
            const folder = App.dialogs.homeFolderUrl()
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = folder + "/" + encodeURIComponent(suggestedName)
            saveDialog.open()
        }
        function onNoticeRequested(text) {
            notice.show(text)
        }
    }
}
