import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The last word before anything is removed: what will go, grouped by category, how (Trash or
// permanent, logs emptied or not) and a confirm button that says exactly that. Its presence
// mirrors App.window.showConfirmation both ways.
Popup {
    id: sheet

    // Entries already in the Trash are only ever deleted for good.
    readonly property bool permanent: App.model.permanentDelete || list.allTrashEntries
    readonly property color accent: permanent ? Colors.rose : Colors.lime
    readonly property string confirmTitle: {
        // The title follows the list's content as well as the two switches.
        list.totalBytes, list.hasLogs, list.allLogs
        return list.confirmTitle(sheet.permanent, App.model.emptyLogsInPlace)
    }
    readonly property string question: {
        list.totalBytes, list.hasLogs, list.allLogs
        return list.question(App.model.permanentDelete, App.model.emptyLogsInPlace)
    }

    function confirm() {
        if (!opened)
            return
        close()
        App.model.clean()
    }

    // The confirm button's words for each way this selection can go (the two switches): the
    // sheet is made wide enough for the longest once, so it keeps its size as they change.
    readonly property var titles: {
        list.totalBytes, list.hasLogs, list.allLogs
        const all = []
        for (const permanent of [false, true]) {
            for (const emptyLogs of [false, true])
                all.push(list.confirmTitle(permanent || list.allTrashEntries, emptyLogs))
        }
        return all
    }
    readonly property real widestTitle: {
        let widest = 0
        for (let i = 0; i < titleTexts.count; ++i) {
            const text = titleTexts.itemAt(i)
            if (text)
                widest = Math.max(widest, text.implicitWidth)
        }
        return widest
    }
    // The row of actions as it would be with the longest title in the button.
    readonly property real widestActions: actionsRow.implicitWidth - currentTitle.implicitWidth
                                          + widestTitle

    objectName: "confirmationSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Metrics.spacingSection : Metrics.sheetWidth,
                    Math.max(Metrics.sheetWidth, Math.ceil(widestActions - 0.001) + leftPadding + rightPadding))
    padding: Metrics.sheetPadding
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Colors.scrim
    }

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.96)
        radius: Metrics.radiusSheet
        border.width: 1
        border.color: Colors.edgeField
    }

    ConfirmationModel {
        id: list
        appModel: App.model
        active: sheet.visible
    }

    Connections {
        target: App.window
        function onShowConfirmationChanged() {
            if (App.window.showConfirmation)
                sheet.open()
            else
                sheet.close()
        }
    }
    Component.onCompleted: if (App.window.showConfirmation) open()
    onClosed: App.window.showConfirmation = false
    // The keyboard starts on the harmless choice: Space on the first focus never removes a thing.
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    Shortcut {
        sequence: "Ctrl+Backspace"
        enabled: sheet.opened
        onActivated: sheet.confirm()
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingWide

        RowLayout {
            spacing: Metrics.spacingSection

            Item {
                Layout.preferredWidth: Metrics.sheetSymbol
                Layout.preferredHeight: Metrics.sheetSymbol

                SoftShadow {
                    anchors.fill: parent
                    anchors.margins: -padding
                    color: sheet.accent
                    radius: Metrics.glowSheet
                    cornerRadius: Metrics.sheetSymbol / 2
                    opacity: 0.5
                }
                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.sheetSymbol / 2
                    color: Colors.opacity(sheet.accent, 0.15)
                }
                SymbolIcon {
                    objectName: "sheetIcon"
                    anchors.centerIn: parent
                    symbol: sheet.permanent ? "flame.fill" : "trash.fill"
                    size: Metrics.iconLarge
                    color: sheet.accent
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: Metrics.spacingLine
                // The question names every action the clean will take.
                Text {
                    objectName: "sheetQuestion"
                    width: parent.width
                    text: sheet.question
                    color: Colors.textPrimary
                    font.family: Fonts.rounded
                    font.pixelSize: Metrics.textHeadline
                    font.weight: Font.Bold
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "sheetCount"
                    text: App.countedNoun(list.itemCount, "item") + " · "
                          + App.byteText(list.totalBytes)
                    color: Colors.textSecondary
                    font.family: Fonts.monospaced
                    font.pixelSize: Metrics.textCallout
                    font.weight: Font.Medium
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Metrics.sheetListHeight,
                                         listView.contentHeight + 2 * Metrics.spacingSection)
            radius: Metrics.radiusDialog
            color: Colors.fillWell
            border.width: 1
            border.color: Colors.edgeWell

            ListView {
                id: listView
                objectName: "sheetList"
                anchors.fill: parent
                anchors.margins: Metrics.spacingSection
                clip: true
                model: list
                boundsBehavior: Flickable.StopAtBounds
                // Shown while the list overflows. Before its first layout the list is less than
                // empty (its margins exceed a frame of no height): without the height check the
                // bar would turn on there and fade out over the first frames the window draws.
                ScrollBar.vertical: ScrollBar {
                    policy: listView.height > 0 && listView.contentHeight > listView.height
                            ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: entry

                    required property int index
                    required property bool heading
                    required property string raw
                    required property string title
                    required property string symbol
                    required property string text
                    required property string sizeText

                    readonly property real gap: index === 0 ? 0
                                                : heading ? Metrics.spacingSection
                                                          : Metrics.spacingSmall

                    width: listView.width - Metrics.scrollGutter
                    height: gap + (heading ? headingRow.implicitHeight : itemRow.implicitHeight)

                    RowLayout {
                        id: headingRow
                        visible: entry.heading
                        y: entry.gap
                        width: parent.width
                        SymbolIcon {
                            symbol: entry.symbol
                            size: Metrics.iconCallout
                            color: Colors.tint(entry.raw)
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.title
                            color: Colors.textPrimary
                            font.family: Fonts.system
                            font.pixelSize: Metrics.textBody
                            font.weight: Font.DemiBold
                        }
                        Text {
                            text: entry.sizeText
                            color: Colors.tint(entry.raw)
                            font.family: Fonts.monospaced
                            font.pixelSize: Metrics.textSmall
                            font.weight: Font.DemiBold
                        }
                    }

                    RowLayout {
                        id: itemRow
                        visible: !entry.heading
                        y: entry.gap
                        x: Metrics.sheetItemIndent
                        width: parent.width - Metrics.sheetItemIndent
                        Text {
                            objectName: "sheetItemText"
                            Layout.fillWidth: true
                            text: entry.text
                            color: Colors.opacity(Colors.textPrimary, 0.8)
                            font.family: Fonts.monospaced
                            font.pixelSize: Metrics.textSmall
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                        Text {
                            text: entry.sizeText
                            color: Colors.textSecondary
                            font.family: Fonts.monospaced
                            font.pixelSize: Metrics.textSmall
                        }
                    }
                }
            }
        }

        SheetSwitch {
            objectName: "permanentSwitch"
            Layout.fillWidth: true
            visible: !list.allTrashEntries
            text: "Delete permanently"
            explanation: "Skips the Trash. This cannot be undone."
            explanationColor: checked ? Colors.rose : Colors.textSecondary
            tint: Colors.rose
            checked: App.model.permanentDelete
            onToggled: App.model.permanentDelete = checked
        }

        SheetSwitch {
            objectName: "emptyLogsSwitch"
            Layout.fillWidth: true
            visible: list.hasLogs
            text: "Empty log files instead of trashing them"
            explanation: "Frees the space immediately, even while a program (like watchman) "
                         + "keeps the log open. Cannot be undone."
            tint: Colors.amber
            reduceMotion: true
            checked: App.model.emptyLogsInPlace
            onToggled: App.model.emptyLogsInPlace = checked
        }

        Row {
            objectName: "simulatorsNote"
            visible: list.hasSimulators
            spacing: Metrics.spacingIcon
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "info.circle"
                size: Metrics.iconSmall
                color: Colors.amber
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Unavailable simulators are always deleted permanently via simctl."
                color: Colors.amber
                font.family: Fonts.system
                font.pixelSize: Metrics.textCaption
            }
        }

        Repeater {
            model: [
                {name: "enginePrunesNote", shown: list.hasEnginePrunes,
                 text: "Container images and build cache are removed for good by their engine's "
                       + "own prune."},
                {name: "trashEntriesNote", shown: list.hasTrashEntries,
                 text: "Items already in the Trash are deleted permanently, with their Trash "
                       + "information — they cannot be restored."},
                {name: "withoutTrashNote", shown: !sheet.permanent && list.withoutTrashText !== "",
                 text: list.withoutTrashText}
            ]
            delegate: RowLayout {
                required property var modelData
                objectName: modelData.name
                visible: modelData.shown
                Layout.fillWidth: true
                spacing: Metrics.spacingIcon
                SymbolIcon {
                    symbol: "info.circle"
                    size: Metrics.iconSmall
                    color: Colors.amber
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData.text
                    color: Colors.amber
                    font.family: Fonts.system
                    font.pixelSize: Metrics.textCaption
                    wrapMode: Text.Wrap
                }
            }
        }

        // Measures the titles with the button's font, laid out as its label is; unseen.
        Item {
            visible: false
            Repeater {
                id: titleTexts
                model: sheet.titles
                Text {
                    required property string modelData
                    text: modelData
                    font: confirmButton.font
                }
            }
            Text {
                id: currentTitle
                text: confirmButton.text
                font: confirmButton.font
            }
        }

        RowLayout {
            id: actionsRow
            Layout.fillWidth: true

            // The confirm button's key, in plain sight rather than only in its help. In a
            // window too small for it beside the buttons it gives them its room and steps
            // aside; the button's tooltip still names the key.
            Text {
                id: shortcutHint
                objectName: "confirmShortcut"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.rightMargin: Metrics.spacingMedium
                text: "Ctrl+Backspace confirms"
                color: Colors.textSecondary
                font.family: Fonts.monospaced
                font.pixelSize: Metrics.textCaption
                opacity: width + 0.5 >= implicitWidth ? 1 : 0
            }
            PlasmaButton {
                id: cancelButton
                objectName: "cancelButton"
                text: "Cancel"
                tint: Colors.textSecondary
                prominent: false
                onClicked: sheet.close()
            }
            PlasmaButton {
                id: confirmButton
                objectName: "confirmButton"
                text: sheet.confirmTitle
                tint: sheet.accent
                prominent: true
                onClicked: sheet.confirm()
                ToolTip.visible: hovered
                ToolTip.text: "Click, or press Ctrl+Backspace"
                ToolTip.delay: 600
                Accessible.description: sheet.permanent ? "Destructive" : ""
            }
        }
    }
}
