import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// Where to move projects, or where to save a file: the mounted drives on the left, the folders
// inside the shown folder on the right. A click on a folder opens it, so the folder shown is
// always the one chosen: the confirm button takes it as it is, empty or not (a freshly mounted
// drive has nothing inside). To save, the files already there are listed too, with their sizes
// written as everywhere in the window, and the name is edited under the list.
Popup {
    id: chooser

    property string title
    property string acceptLabel: "Choose"
    // The folder shown, and so the one chosen; setting it opens that folder.
    property url selectedFolder
    // Saving: the name of the file to write in the shown folder.
    property bool saving: false
    property alias fileName: nameField.text
    readonly property url selectedFile: selectedFolder.toString().replace(/\/$/, "") + "/"
                                        + encodeURIComponent(fileName.trim())
    property var folders: []
    property var files: []
    property var drives: []
    property string folderError
    signal accepted
    signal rejected

    property bool answered: false

    function accept() {
        if (answered || (saving && fileName.trim() === ""))
            return
        answered = true
        close()
        accepted()
    }
    function reject() {
        if (answered)
            return
        answered = true
        close()
        rejected()
    }
    function refresh() {
        folders = App.dialogs ? App.dialogs.subfolders(selectedFolder) : []
        files = App.dialogs && saving ? App.dialogs.files(selectedFolder) : []
    }
    function createFolder() {
        const name = newName.text
        folderError = App.dialogs.makeFolder(selectedFolder, name)
        if (folderError !== "")
            return
        newFolderRow.visible = false
        selectedFolder = selectedFolder.toString().replace(/\/$/, "") + "/"
                         + encodeURIComponent(name.trim())
    }

    onSelectedFolderChanged: refresh()
    onAboutToShow: {
        answered = false
        folderError = ""
        newFolderRow.visible = false
        drives = App.dialogs ? App.dialogs.drives() : []
        refresh()
    }
    // Escape and a click outside close it: that is a cancel.
    onClosed: reject()

    objectName: "folderDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Metrics.chooserWidth, parent ? parent.width - 2 * Metrics.chooserMargin
                                                   : Metrics.chooserWidth)
    height: Math.min(Metrics.chooserHeight, parent ? parent.height - 2 * Metrics.chooserMargin
                                                     : Metrics.chooserHeight)
    padding: Metrics.chooserPadding
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Colors.scrim
    }

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusDialog
        border.width: 1
        border.color: Colors.edge
    }

    component Place: PlainButton {
        property bool current: false
        // A second, quieter text at the right end (a drive's free space).
        property string detail: ""
        Layout.fillWidth: true
        // Its width comes from the list or the column, never from its texts (which fit it).
        implicitWidth: Metrics.chooserPlaceWidth
        implicitHeight: Metrics.chooserPlaceHeight
        leftPadding: Metrics.fieldPaddingH
        rightPadding: Metrics.fieldPaddingH
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        color: current ? Colors.lime : Colors.textPrimary
        background: Rectangle {
            radius: Metrics.radiusRow
            color: parent.current ? Colors.opacity(Colors.lime, 0.12)
                                  : parent.hovered ? Colors.fillHover : "transparent"
        }
        contentItem: Row {
            spacing: Metrics.spacingSmall
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: parent.parent.symbol
                size: Metrics.iconCallout
                color: parent.parent.color
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.parent.availableWidth - Metrics.iconCallout - Metrics.spacingSmall
                       - (placeDetail.visible ? placeDetail.implicitWidth + Metrics.spacingSmall
                                              : 0)
                text: parent.parent.text
                font: parent.parent.font
                color: parent.parent.color
                elide: Text.ElideMiddle
            }
            Text {
                id: placeDetail
                objectName: "placeDetail"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: parent.parent.detail
                font.family: Fonts.monospaced
                font.pixelSize: Metrics.textCaption
                color: Colors.textSecondary
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingLarge

        Text {
            objectName: "chooserMessage"
            Layout.fillWidth: true
            text: chooser.title
            color: Colors.textPrimary
            font.family: Fonts.system
            font.pixelSize: Metrics.textTitle
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Metrics.spacingLarge

            // The drives, removable ones first and the home's own drive last.
            ColumnLayout {
                objectName: "driveList"
                Layout.preferredWidth: Metrics.chooserSidebarWidth
                Layout.fillHeight: true
                spacing: Metrics.spacingLine

                Text {
                    text: "DRIVES"
                    color: Colors.textSecondary
                    font.family: Fonts.monospaced
                    font.pixelSize: Metrics.textCaption
                    font.weight: Font.Bold
                    font.letterSpacing: Metrics.trackingCaps
                    bottomPadding: Metrics.spacingTiny
                }
                Repeater {
                    model: chooser.drives
                    Place {
                        required property var modelData
                        objectName: "drive_" + modelData.name
                        text: modelData.name
                        detail: modelData.free
                        symbol: modelData.home ? "folder" : "externaldrive.fill"
                        current: chooser.selectedFolder.toString().startsWith(
                                     modelData.url.toString())
                        onClicked: chooser.selectedFolder = modelData.url
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }

            Rectangle {
                Layout.fillHeight: true
                width: 1
                color: Colors.edgeWell
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Metrics.spacingSmall

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Metrics.spacingTight
                    PlainButton {
                        objectName: "upButton"
                        text: "\u2191 Up"
                        font.family: Fonts.system
                        font.pixelSize: Metrics.textBody
                        help: "The enclosing folder"
                        enabled: App.dialogs !== null
                                 && App.dialogs.parentFolder(chooser.selectedFolder).toString()
                                    !== chooser.selectedFolder.toString()
                        onClicked: chooser.selectedFolder =
                                   App.dialogs.parentFolder(chooser.selectedFolder)
                    }
                    Text {
                        objectName: "shownFolder"
                        Layout.fillWidth: true
                        text: decodeURIComponent(chooser.selectedFolder.toString()
                                                 .replace(/^file:\/\//, ""))
                        color: Colors.textPrimary
                        font.family: Fonts.monospaced
                        font.pixelSize: Metrics.textSmall
                        elide: Text.ElideMiddle
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: Metrics.radiusMenu
                    color: Colors.fillWell
                    border.width: 1
                    border.color: Colors.edgeWell

                    ListView {
                        id: folderList
                        objectName: "folderList"
                        anchors.fill: parent
                        anchors.margins: Metrics.spacingSmall
                        clip: true
                        model: chooser.folders
                        footer: Column {
                            width: folderList.width - Metrics.scrollGutter
                            Repeater {
                                model: chooser.files
                                Place {
                                    required property var modelData
                                    required property int index
                                    objectName: "file_" + index
                                    width: parent.width
                                    text: modelData.name
                                    detail: modelData.size
                                    symbol: "doc.text.fill"
                                    color: Colors.textSecondary
                                    onClicked: chooser.fileName = modelData.name
                                }
                            }
                        }
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        delegate: Place {
                            required property var modelData
                            required property int index
                            objectName: "folder_" + index
                            width: folderList.width - Metrics.scrollGutter
                            text: modelData.name
                            symbol: "folder"
                            onClicked: chooser.selectedFolder = modelData.url
                        }
                    }
                    Text {
                        objectName: "emptyFolderNote"
                        anchors.centerIn: parent
                        width: parent.width - 2 * Metrics.cardInset
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        visible: chooser.folders.length === 0 && chooser.files.length === 0
                        text: chooser.saving
                              ? "Nothing inside \u2014 " + chooser.acceptLabel + " puts the file right here."
                              : "No folders inside \u2014 " + chooser.acceptLabel
                                + " puts the projects right here."
                        color: Colors.textSecondary
                        font.family: Fonts.system
                        font.pixelSize: Metrics.textSmall
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: chooser.saving
                    spacing: Metrics.spacingTight
                    Text {
                        text: "Name"
                        color: Colors.textSecondary
                        font.family: Fonts.system
                        font.pixelSize: Metrics.textBody
                    }
                    TextField {
                        id: nameField
                        objectName: "fileNameField"
                        Layout.fillWidth: true
                        selectByMouse: true
                        font.family: Fonts.monospaced
                        font.pixelSize: Metrics.textBody
                        onAccepted: chooser.accept()
                        Keys.onShortcutOverride: event => event.accepted =
                                                 event.key === Qt.Key_Return
                                                 || event.key === Qt.Key_Enter
                    }
                }

                RowLayout {
                    id: newFolderRow
                    Layout.fillWidth: true
                    visible: false
                    spacing: Metrics.spacingTight
                    TextField {
                        id: newName
                        objectName: "newFolderName"
                        Layout.fillWidth: true
                        placeholderText: "Name of the new folder"
                        font.family: Fonts.system
                        font.pixelSize: Metrics.textBody
                        onAccepted: chooser.createFolder()
                        Keys.onShortcutOverride: event => event.accepted =
                                                 event.key === Qt.Key_Return
                                                 || event.key === Qt.Key_Enter
                    }
                    PlasmaButton {
                        objectName: "createFolderButton"
                        text: "Create"
                        tint: Colors.lime
                        topPadding: Metrics.buttonPaddingCompactV
                        bottomPadding: Metrics.buttonPaddingCompactV
                        leftPadding: Metrics.buttonPaddingCompactH
                        rightPadding: Metrics.buttonPaddingCompactH
                        font.pixelSize: Metrics.textBody
                        onClicked: chooser.createFolder()
                    }
                }
                Text {
                    objectName: "folderError"
                    Layout.fillWidth: true
                    visible: chooser.folderError !== ""
                    text: chooser.folderError
                    color: Colors.rose
                    font.family: Fonts.system
                    font.pixelSize: Metrics.textSmall
                    wrapMode: Text.WordWrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Metrics.spacingMedium

            PlasmaButton {
                objectName: "newFolderButton"
                text: "New Folder"
                symbol: "folder"
                tint: Colors.cyan
                onClicked: {
                    chooser.folderError = ""
                    newName.text = ""
                    newFolderRow.visible = true
                    newName.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            Item {
                Layout.fillWidth: true
            }
            PlasmaButton {
                objectName: "chooserCancelButton"
                text: "Cancel"
                tint: Colors.textSecondary
                onClicked: chooser.reject()
            }
            PlasmaButton {
                objectName: "chooserAcceptButton"
                text: chooser.acceptLabel
                tint: Colors.lime
                prominent: true
                enabled: !chooser.saving || chooser.fileName.trim() !== ""
                onClicked: chooser.accept()
            }
        }
    }
}
