import QtQuick
import Halcyra.Theme
import Halcyra.UI

// One item of an open card: check, name with its risk, the folder it lies in and its note (or
// its path), age, size in a column, and a button that shows the item in the file manager. A
// tap anywhere toggles it; a right click or the Menu key asks for its context menu. Rows are built as they scroll into view, so the row is laid out by
// hand, without layouts or controls, and its help texts are made only when asked for.
Item {
    id: row

    required property int position
    required property string name
    required property string detail
    required property bool hasNote
    required property string path
    required property string folder
    required property string relativeDate
    required property string sizeText
    required property bool review
    required property bool canReveal
    required property bool selected
    property color tint
    property ItemListModel items
    // Shows a help text after the pointer rests: function (item, text), or nothing.
    property var showHelp: null

    readonly property bool hovering: hover.hovered

    // Asks the card to move the keyboard focus `by` rows from this one (negative: upwards).
    signal moveFocus(int from, int by)
    // Asks the card for the row's context menu at (x, y) in the row.
    signal menuRequested(int position, real x, real y)
    // A page of rows, for Page Up and Page Down.
    property int pageRows: 10

    objectName: "itemRow_" + position
    activeFocusOnTab: true
    Keys.onSpacePressed: items.toggle(position)
    Keys.onReturnPressed: items.toggle(position)
    Keys.onEnterPressed: items.toggle(position)
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                                       || event.key === Qt.Key_Enter
    Keys.onUpPressed: moveFocus(position, -1)
    Keys.onDownPressed: moveFocus(position, 1)
    Keys.onPressed: event => {
        const far = 1 << 30
        if (event.key === Qt.Key_Home)
            moveFocus(position, -position)
        else if (event.key === Qt.Key_End)
            moveFocus(position, far)
        else if (event.key === Qt.Key_PageUp)
            moveFocus(position, -Math.min(position, pageRows))
        else if (event.key === Qt.Key_PageDown)
            moveFocus(position, pageRows)
        else if (event.key === Qt.Key_Menu
                 || (event.key === Qt.Key_F10 && event.modifiers & Qt.ShiftModifier))
            menuRequested(position, 46, height / 2)
        else
            return
        event.accepted = true
    }

    HoverHandler {
        id: hover
        onHoveredChanged: if (row.showHelp) row.showHelp(hovered ? row : null, row.path)
    }

    FocusRing {
        tint: row.tint
        radius: Metrics.radiusRow
        offset: -Metrics.spacingLine
    }

    Rectangle {
        anchors.fill: parent
        visible: row.hovering
        color: Colors.fillRow
    }

    MouseArea {
        objectName: "itemRowArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                row.menuRequested(row.position, mouse.x, mouse.y)
            else
                row.items.toggle(row.position)
        }
    }

    GlowCheck {
        id: check
        objectName: "itemCheck"
        x: Metrics.rowIndent
        anchors.verticalCenter: parent.verticalCenter
        checkState: row.selected ? 2 : 0
        tint: row.tint
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.name
        Accessible.checked: row.selected
    }

    // Right to left: the reveal button, the size column, the date.
    Item {
        id: reveal
        objectName: "revealButton"
        readonly property bool hovered: revealHover.hovered
        anchors.right: parent.right
        anchors.rightMargin: Metrics.cardInset
        anchors.verticalCenter: parent.verticalCenter
        width: Metrics.revealSize
        height: Metrics.revealSize
        enabled: row.canReveal
        activeFocusOnTab: enabled
        Keys.onSpacePressed: row.items.reveal(row.position)
        Keys.onReturnPressed: row.items.reveal(row.position)
        Keys.onEnterPressed: row.items.reveal(row.position)
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return
                                                           || event.key === Qt.Key_Enter
        FocusRing {
            tint: row.tint
            radius: Metrics.radiusSmall
        }
        opacity: enabled ? (revealArea.pressed ? 0.55 : 1) : 0.35
        Accessible.role: Accessible.Button
        Accessible.name: "Show " + row.name + " in File Manager"

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "arrow.up.forward.square"
            size: Metrics.iconBody
            color: row.hovering ? row.tint : Colors.opacity(Colors.textSecondary, 0.6)
        }
        HoverHandler {
            id: revealHover
            onHoveredChanged: if (row.showHelp)
                                  row.showHelp(hovered ? reveal : (row.hovering ? row : null),
                                               hovered ? "Show in File Manager" : row.path)
        }
        MouseArea {
            id: revealArea
            anchors.fill: parent
            onClicked: row.items.reveal(row.position)
        }
    }

    Text {
        id: sizeText
        objectName: "itemSize"
        anchors.right: reveal.left
        anchors.rightMargin: Metrics.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        width: Metrics.sizeColumn
        horizontalAlignment: Text.AlignRight
        text: row.sizeText
        color: Colors.textPrimary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textBody
        font.weight: Font.Medium
    }

    Text {
        id: dateText
        objectName: "itemDate"
        anchors.right: sizeText.left
        anchors.rightMargin: Metrics.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        visible: row.relativeDate !== ""
        text: row.relativeDate
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textCaption
    }

    // The texts take what is left between the check and the date (at least 8 points from it).
    readonly property real textLeft: check.x + check.width + Metrics.spacingLarge
    readonly property real textRight: (dateText.visible ? dateText.x : sizeText.x)
                                      - Metrics.rowColumnGap

    Text {
        id: nameText
        x: row.textLeft
        y: Metrics.itemNameTop
        height: Math.ceil(implicitHeight)
        width: Math.min(implicitWidth,
                        row.textRight - x - (badge.active ? badge.width + Metrics.spacingSmall : 0))
        text: row.name
        color: Colors.textPrimary
        font.family: Fonts.system
        font.pixelSize: Metrics.textCallout
        font.weight: Font.Medium
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }

    Loader {
        id: badge
        x: nameText.x + nameText.width + Metrics.spacingSmall
        anchors.verticalCenter: nameText.verticalCenter
        active: row.review
        sourceComponent: RiskBadge {
            risk: "review"
        }
    }

    // The folder the item lies in tells apart the many items of one name (a node_modules in
    // each of thousands of projects); the note follows it.
    Text {
        id: folderText
        objectName: "itemFolder"
        x: row.textLeft
        y: nameText.y + nameText.height + Metrics.spacingLine
        visible: row.hasNote && row.folder !== ""
        width: visible ? Math.min(implicitWidth, (row.textRight - x) * 0.5) : 0
        text: row.folder
        color: Colors.opacity(Colors.textSecondary, 0.9)
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textSmall - Metrics.textMonoShrink
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }

    NoteText {
        id: detailText
        objectName: "itemDetail"
        x: folderText.visible ? folderText.x + folderText.width + Metrics.spacingTight
                              : row.textLeft
        y: nameText.y + nameText.height + Metrics.spacingLine
        width: Math.max(0, row.textRight - x)
        height: folderText.implicitHeight
        text: row.detail
        color: Colors.textSecondary
        pixelSize: Metrics.textSmall
        elide: row.hasNote ? Text.ElideRight : Text.ElideMiddle
    }
}
