import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The user's settings file, edited: the thresholds, the folders searched for projects and what
// is never offered. Read when the panel opens, written on Save; a scan reads it when it starts.
InfoPopup {
    id: panel

    objectName: "settingsPanel"
    title: "Settings"
    symbol: "gearshape"
    tint: Colors.cyan
    actionText: "Save"
    actionEnabled: editor.editable && editor.changed
    onAboutToShow: {
        editor.load()
        saved.visible = false
    }
    onAction: saved.visible = editor.save()

    SettingsEditor {
        id: editor
        objectName: "settingsEditor"
        appModel: App.model
    }

    // A whole number in the window's field style.
    component NumberField: TextField {
        id: number
        property int value
        property int lowest: 1
        property int highest: 120
        signal chosen(int value)
        Layout.preferredWidth: Metrics.fieldWidth
        text: value
        validator: IntValidator {
            bottom: number.lowest
            top: number.highest
        }
        horizontalAlignment: TextInput.AlignRight
        color: acceptableInput ? Colors.textPrimary : Colors.amber
        selectByMouse: true
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textBody
        leftPadding: Metrics.fieldPaddingH
        rightPadding: Metrics.fieldPaddingH
        topPadding: Metrics.fieldPaddingV
        bottomPadding: Metrics.fieldPaddingV
        enabled: editor.editable
        onTextEdited: if (acceptableInput) chosen(parseInt(text))
        background: Rectangle {
            radius: Metrics.radiusRow
            color: Colors.fillField
            border.width: 1
            border.color: number.activeFocus ? Colors.opacity(Colors.cyan, 0.7) : Colors.edgeField
        }
    }

    component Caption: Text {
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textCaption
        font.capitalization: Font.AllUppercase
    }

    component Label: Text {
        color: Colors.opacity(Colors.textPrimary, 0.85)
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
    }

    // A list of paths with a remove button on each, and a field to add one.
    component PathList: ColumnLayout {
        id: list
        property var entries: []
        property string placeholder
        property string name
        signal added(string entry)
        signal removed(int index)
        Layout.fillWidth: true
        spacing: Metrics.spacingLine

        Repeater {
            model: list.entries
            RowLayout {
                required property string modelData
                required property int index
                Layout.fillWidth: true
                spacing: Metrics.spacingMedium
                Text {
                    objectName: list.name + "Entry_" + index
                    Layout.fillWidth: true
                    text: modelData
                    color: Colors.textPrimary
                    font.family: Fonts.monospaced
                    font.pixelSize: Metrics.textBody
                    elide: Text.ElideMiddle
                }
                PlainButton {
                    objectName: list.name + "Remove_" + index
                    symbol: "xmark"
                    symbolSize: Metrics.iconBody
                    color: Colors.textSecondary
                    enabled: editor.editable
                    help: "Remove " + modelData
                    Accessible.name: "Remove " + modelData
                    onClicked: list.removed(index)
                }
            }
        }
        Text {
            visible: list.entries.length === 0
            text: "None"
            color: Colors.opacity(Colors.textSecondary, 0.8)
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Metrics.spacingTiny
            spacing: Metrics.spacingMedium
            TextField {
                id: entry
                objectName: list.name + "Field"
                Layout.fillWidth: true
                placeholderText: list.placeholder
                placeholderTextColor: Colors.opacity(Colors.textSecondary, 0.8)
                color: Colors.textPrimary
                selectByMouse: true
                enabled: editor.editable
                font.family: Fonts.monospaced
                font.pixelSize: Metrics.textBody
                leftPadding: Metrics.fieldPaddingH
                rightPadding: Metrics.fieldPaddingH
                topPadding: Metrics.fieldPaddingV
                bottomPadding: Metrics.fieldPaddingV
                background: Rectangle {
                    radius: Metrics.radiusRow
                    color: Colors.fillField
                    border.width: 1
                    border.color: entry.activeFocus ? Colors.opacity(Colors.cyan, 0.7)
                                                    : Colors.edgeField
                }
                Keys.onReturnPressed: add.clicked()
                Keys.onEnterPressed: add.clicked()
                Accessible.name: list.placeholder
            }
            PlainButton {
                id: add
                objectName: list.name + "Add"
                text: "Add"
                color: Colors.cyan
                enabled: editor.editable && entry.text.trim() !== ""
                onClicked: {
                    list.added(entry.text)
                    if (editor.error === "")
                        entry.text = ""
                }
            }
        }
    }

    Text {
        objectName: "settingsNote"
        Layout.fillWidth: true
        text: "Saved in " + editor.fileText + ". A change takes effect at the next scan."
        color: Colors.opacity(Colors.textPrimary, 0.75)
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "settingsError"
        Layout.fillWidth: true
        visible: editor.error !== ""
        text: editor.error
        color: Colors.amber
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        wrapMode: Text.WordWrap
    }
    Text {
        id: saved
        objectName: "settingsSaved"
        visible: false
        text: "Saved \u2014 the next scan uses it."
        color: Colors.lime
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
    }

    ScrollView {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: sections.implicitHeight
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: sections
            width: scroller.availableWidth
            spacing: Metrics.spacingMedium

            Caption {
                text: "Thresholds"
            }
            GridLayout {
                columns: 2
                columnSpacing: Metrics.spacingLarge
                rowSpacing: Metrics.spacingSmall
                Label {
                    Layout.fillWidth: true
                    text: "Dependencies and build output of projects untouched for (months)"
                    wrapMode: Text.WordWrap
                }
                NumberField {
                    objectName: "idleMonthsField"
                    value: editor.idleMonths
                    lowest: editor.idleLowest
                    highest: editor.idleHighest
                    onChosen: months => editor.idleMonths = months
                    Accessible.name: "Idle months"
                }
                Label {
                    Layout.fillWidth: true
                    text: "Whole projects untouched for (months)"
                    wrapMode: Text.WordWrap
                }
                NumberField {
                    objectName: "dormantMonthsField"
                    value: editor.dormantMonths
                    lowest: editor.idleLowest
                    highest: editor.dormantHighest
                    onChosen: months => editor.dormantMonths = months
                    Accessible.name: "Dormant months"
                }
                Label {
                    Layout.fillWidth: true
                    text: "Log files from (MiB)"
                    wrapMode: Text.WordWrap
                }
                NumberField {
                    objectName: "largeLogField"
                    value: editor.largeLogMiB
                    highest: editor.largeLogHighest
                    onChosen: mib => editor.largeLogMiB = mib
                    Accessible.name: "Large log MiB"
                }
            }

            Caption {
                Layout.topMargin: Metrics.spacingSmall
                text: "Project folders beside the usual ones"
            }
            PathList {
                name: "roots"
                entries: editor.projectRoots
                placeholder: "~/lab"
                onAdded: folder => editor.addProjectRoot(folder)
                onRemoved: index => editor.removeProjectRoot(index)
            }

            Caption {
                Layout.topMargin: Metrics.spacingSmall
                text: "Never offered"
            }
            PathList {
                name: "ignore"
                entries: editor.ignore
                placeholder: "~/work/keep or **/*.iso"
                onAdded: entry => editor.addIgnore(entry)
                onRemoved: index => editor.removeIgnore(index)
            }
        }
    }
}
