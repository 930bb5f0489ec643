import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The open part of a card: a tinted separator, the tools of a long list (a filter on the path
// and the order), every item of the category, and for dormant projects the move footer. It
// fades in while sliding down from the header.
Column {
    id: body

    property string raw
    property color tint
    property bool reduceMotion: false
    readonly property alias items: itemModel
    // The list's viewport in this body's coordinates; rows outside it (and the margin) wait.
    property real visibleTop: 0
    property real visibleBottom: height
    readonly property real buildMargin: 300
    // Every row is as high as a name line and a detail line with their padding.
    readonly property real rowHeight: Math.ceil(nameMetrics.height) + Metrics.spacingLine
                                      + Math.ceil(detailMetrics.height) + 14

    FontMetrics {
        id: nameMetrics
        font.family: Fonts.system
        font.pixelSize: Metrics.textCallout
        font.weight: Font.Medium
    }
    FontMetrics {
        id: detailMetrics
        font.family: Fonts.system
        font.pixelSize: Metrics.textSmall
    }

    // Bound here, not later, so the rows are never built for more than the window.
    ItemListModel {
        id: itemModel
        appModel: App.model
        category: body.raw
        windowStart: Math.max(0, Math.floor((body.visibleTop - rowsArea.y - body.buildMargin)
                                            / body.rowHeight))
        windowEnd: Math.max(0, Math.ceil((body.visibleBottom - rowsArea.y + body.buildMargin)
                                         / body.rowHeight))
    }

    // One help text for all rows: a row asks for its text when hovered, and nothing when left.
    function showHelp(item, text) {
        tip.close()
        help.target = item
        help.text = text
        if (item)
            help.restart()
        else
            help.stop()
    }

    Timer {
        id: help
        property Item target: null
        property string text
        interval: 800
        onTriggered: {
            if (!target)
                return
            tip.parent = target
            tip.text = text
            tip.open()
        }
    }

    ToolTip {
        id: tip
        objectName: "rowHelp"
    }

    // One context menu for all rows, opened where the row asked.
    PlainMenu {
        id: rowMenu
        objectName: "rowMenu"
        property Item row: null
        property int position: -1
        property bool canNeverOffer: false
        function show(row, position, x, y) {
            rowMenu.row = row
            rowMenu.position = position
            canNeverOffer = itemModel.canNeverOffer(position)
            popup(row, x, y)
        }
        MenuCommand {
            objectName: "neverOfferMenuItem"
            text: "Never offer this"
            enabled: rowMenu.canNeverOffer
            onTriggered: neverOffer.ask(itemModel, rowMenu.position, rowMenu.row)
        }
        MenuCommand {
            objectName: "revealMenuItem"
            text: "Show in File Manager"
            onTriggered: itemModel.reveal(rowMenu.position)
        }
    }

    NeverOfferLine {
        id: neverOffer
    }

    opacity: 0
    transform: Translate {
        id: slide
        y: -Metrics.cardSlide
    }

    Component.onCompleted: {
        if (reduceMotion) {
            opacity = 1
            slide.y = 0
        } else {
            enter.start()
        }
    }

    ParallelAnimation {
        id: enter
        Spring {
            target: body
            property: "opacity"
            to: 1
            response: 0.35
            dampingFraction: 1.0
        }
        Spring {
            target: slide
            property: "y"
            to: 0
            response: 0.35
            dampingFraction: 1.0
        }
    }

    Item {
        width: parent.width
        height: 1
        Rectangle {
            x: Metrics.cardInset
            width: parent.width - 2 * Metrics.cardInset
            height: 1
            color: Colors.opacity(body.tint, 0.15)
        }
    }

    Item {
        width: parent.width
        height: Metrics.separatorGap
    }

    // A list long enough to search gets its tools: they stay at the top of the visible part of
    // the card while its rows scroll by under them.
    readonly property bool hasTools: itemModel.totalCount >= toolsFrom
    readonly property int toolsFrom: 8
    readonly property alias filterField: tools.filterField

    Item {
        id: toolsPlace
        width: parent.width
        height: body.hasTools ? tools.height : 0
        visible: body.hasTools
        z: 2

        ListTools {
            id: tools
            objectName: "listTools"
            width: parent.width
            // Pinned under the viewport's top edge, never above its place nor below the rows.
            y: Math.max(0, Math.min(body.visibleTop - toolsPlace.y,
                                    rowsArea.y + rowsArea.height - toolsPlace.y - height))
            tint: body.tint
            items: itemModel
            onLeaveDown: body.focusPosition(0)
        }
    }

    // Every listed item has its place at once, but only the rows in or near the list's viewport
    // exist, so opening a card of thousands of items costs a screenful of rows.
    Item {
        id: rowsArea
        width: parent.width
        height: itemModel.listedCount * body.rowHeight

        Repeater {
            id: rowRepeater
            model: itemModel
            ItemRow {
                id: itemRow
                y: position * body.rowHeight
                width: body.width
                height: body.rowHeight
                tint: body.tint
                items: itemModel
                showHelp: body.showHelp
                pageRows: body.pageRows
                onMoveFocus: (from, by) => body.moveFocus(from, by)
                onMenuRequested: (position, x, y) => rowMenu.show(itemRow, position, x, y)
            }
        }
    }

    PlainButton {
        objectName: "noMatches"
        visible: itemModel.listedCount === 0 && itemModel.totalCount > 0
        x: Metrics.rowIndent
        topPadding: Metrics.spacingMedium
        bottomPadding: Metrics.spacingMedium
        text: "No path here holds \u201c" + itemModel.filterText.trim() + "\u201d \u2014 clear the filter"
        font.family: Fonts.system
        font.pixelSize: Metrics.textCaption
        font.weight: Font.Normal
        onClicked: itemModel.filterText = ""
    }

    // Asks the panel to bring a stretch of this body into view (y and height in the body).
    signal revealRequest(real y, real height)
    // Leaves the rows upwards (to the tools or the card's header) or downwards (past the end).
    signal leaveUp()
    signal leaveDown()

    // Keyboard moves within the rows: the target row may not exist yet, so the list is scrolled
    // to its place first, which builds it, and then it takes the focus.
    function moveFocus(from, by) {
        const last = itemModel.listedCount - 1
        // Only a single step leaves the rows; Home, End and the pages stop at their ends.
        if (by === -1 && from === 0) {
            if (hasTools)
                tools.filterField.forceActiveFocus(Qt.TabFocusReason)
            else
                leaveUp()
            return
        }
        if (by === 1 && from === last) {
            leaveDown()
            return
        }
        focusPosition(Math.max(0, Math.min(last, from + by)))
    }
    function focusPosition(position) {
        if (position < 0 || position >= itemModel.listedCount)
            return
        const pinned = hasTools ? tools.height : 0
        revealRequest(rowsArea.y + position * rowHeight - pinned, rowHeight + pinned)
        for (let i = 0; i < rowRepeater.count; ++i) {
            const row = rowRepeater.itemAt(i)
            if (row && row.position === position) {
                row.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }
    // How many rows a page holds: the viewport's height in rows, less one for context.
    readonly property int pageRows: Math.max(1, Math.floor((visibleBottom - visibleTop) / rowHeight) - 1)

    Loader {
        width: parent.width
        active: itemModel.movable
        visible: active
        sourceComponent: MoveFooter {
            width: body.width
            raw: body.raw
            tint: body.tint
            items: itemModel
        }
    }

    Item {
        width: parent.width
        height: Metrics.separatorGap
    }
}
