import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// Above a long list of items: a filter on the path and the order of the rows, with how many
// of the card's items the filter lets through. Drawn on the dark of the window so that rows
// scrolling under it stay out of the way.
Rectangle {
    id: tools

    property color tint
    property ItemListModel items
    readonly property alias filterField: field
    // Down from the filter goes to the first row.
    signal leaveDown()

    implicitHeight: Metrics.controlHeight
    color: Colors.opacity(Colors.spaceBlack, 0.92)

    readonly property var sorts: [
        {key: "size", label: "Size"},
        {key: "age", label: "Age"},
        {key: "name", label: "Name"},
        {key: "folder", label: "Folder"},
    ]

    Rectangle {
        anchors.bottom: parent.bottom
        x: Metrics.cardInset
        width: parent.width - 2 * Metrics.cardInset
        height: 1
        color: Colors.opacity(tools.tint, 0.12)
    }

    SymbolIcon {
        id: glass
        x: Metrics.rowIndent
        anchors.verticalCenter: parent.verticalCenter
        symbol: "magnifyingglass"
        size: Metrics.iconTitle
        color: Colors.textSecondary
    }

    TextField {
        id: field
        objectName: "filterField"
        anchors.left: glass.right
        anchors.leftMargin: Metrics.spacingSmall
        anchors.right: sortRow.left
        anchors.rightMargin: Metrics.spacingSection
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Filter by path"
        placeholderTextColor: Colors.opacity(Colors.textSecondary, 0.8)
        color: Colors.textPrimary
        selectByMouse: true
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        leftPadding: Metrics.fieldPaddingH
        rightPadding: Metrics.fieldPaddingH
        topPadding: Metrics.fieldPaddingV
        bottomPadding: Metrics.fieldPaddingV
        text: tools.items ? tools.items.filterText : ""
        onTextEdited: tools.items.filterText = text
        background: Rectangle {
            radius: Metrics.radiusRow
            color: Colors.fillField
            border.width: 1
            border.color: field.activeFocus ? Colors.opacity(tools.tint, 0.7) : Colors.edgeField
        }
        // Escape first empties the filter; an empty one lets the card close.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape && text !== ""
        Keys.onEscapePressed: event => {
            if (text === "") {
                event.accepted = false
                return
            }
            tools.items.filterText = ""
        }
        Keys.onDownPressed: tools.leaveDown()
        Keys.onReturnPressed: tools.leaveDown()
        Keys.onEnterPressed: tools.leaveDown()
        Accessible.name: "Filter by path"
    }

    Row {
        id: sortRow
        anchors.right: countText.left
        anchors.rightMargin: Metrics.spacingSection
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingMedium

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Sort"
            color: Colors.textSecondary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textCaption
        }
        Repeater {
            model: tools.sorts
            PlainButton {
                required property var modelData
                objectName: "sort_" + modelData.key
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.label
                readonly property bool chosen: tools.items && tools.items.sortKey === modelData.key
                color: chosen ? tools.tint : Colors.textSecondary
                font.weight: chosen ? Font.Bold : Font.Normal
                help: "Order the rows by " + modelData.label.toLowerCase()
                onClicked: tools.items.sortKey = modelData.key
                Accessible.checked: chosen
            }
        }
    }

    Text {
        id: countText
        objectName: "listedCount"
        anchors.right: parent.right
        anchors.rightMargin: Metrics.cardInset
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Metrics.countWidth)
        elide: Text.ElideLeft
        text: !tools.items ? "" : tools.items.listedCount === tools.items.totalCount
                                  ? tools.items.totalCount + " items"
                                  : tools.items.listedCount + " of " + tools.items.totalCount
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textCaption
    }
}
