import QtQuick
import QtQuick.Dialogs
import Halcyra.UI

// Shows the model's questions (a folder to move projects to, the same-disk warning, where to
// save the report) and hands each answer back, cancelled or not.
Item {
    id: host

    readonly property bool anyOpen: folderDialog.visible || saveDialog.visible || alert.opened

    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        onAccepted: App.dialogs.answerFolder(selectedFolder)
        onRejected: App.dialogs.answerFolder("")
    }

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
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

    Connections {
        target: App.dialogs
        ignoreUnknownSignals: true

        function onFolderRequested(message, confirmTitle) {
            folderDialog.title = message
            folderDialog.acceptLabel = confirmTitle
            folderDialog.currentFolder = App.dialogs.homeFolderUrl()
            folderDialog.open()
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
    }
}
