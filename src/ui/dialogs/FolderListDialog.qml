import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The folders the scan could not read: what that means, and their full paths, one a line, to
// select and copy (or all at once with Copy Paths).
InfoPopup {
    id: dialog

    property var paths: []

    function showFolders() {
        paths = App.unreadablePaths()
        open()
    }

    objectName: "unreadableDialog"
    title: App.countedNoun(paths.length, "folder") + " could not be read"
    symbol: "lock.shield"
    tint: Colors.amber
    actionText: "Copy Paths"
    onAction: App.copyText(paths.join("\n"))

    Text {
        Layout.fillWidth: true
        text: "Halcyra was refused entry to these folders, so nothing inside them is offered and "
              + "their contents are not counted. Nothing was changed in them."
        color: Colors.opacity(Colors.textPrimary, 0.75)
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        wrapMode: Text.WordWrap
    }

    ScrollView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: Math.min(Metrics.folderListHeight,
                                         pathsText.implicitHeight + 2 * Metrics.spacingTight)
        clip: true

        TextArea {
            id: pathsText
            objectName: "unreadablePaths"
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            text: dialog.paths.join("\n")
            color: Colors.textPrimary
            selectionColor: Colors.opacity(Colors.cyan, 0.45)
            selectedTextColor: Colors.textPrimary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textSmall
            background: Rectangle {
                radius: Metrics.radiusMenu
                color: Colors.fillWell
                border.width: 1
                border.color: Colors.edgeWell
            }
        }
    }
}
