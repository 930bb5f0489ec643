import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The open part of a card: a tinted separator, the first 150 items, a button that lists the
// smaller rest 150 at a time, and for dormant projects the move footer. It fades in while sliding down from the
// header.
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
    readonly property real rowHeight: Math.ceil(nameMetrics.height) + 2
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

    opacity: 0
    transform: Translate {
        id: slide
        y: -12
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
            x: 16
            width: parent.width - 32
            height: 1
            color: Colors.opacity(body.tint, 0.15)
        }
    }

    Item {
        width: parent.width
        height: 6
    }

    // Every listed item has its place at once, but only the rows in or near the list's viewport
    // exist, so opening a card of 150 items costs a screenful of rows.
    Item {
        id: rowsArea
        width: parent.width
        height: itemModel.listedCount * body.rowHeight

        Repeater {
            model: itemModel
            ItemRow {
                y: position * body.rowHeight
                width: body.width
                height: body.rowHeight
                tint: body.tint
                items: itemModel
                showHelp: body.showHelp
            }
        }
    }

    // The rest stays reachable: each press lists the next 150 (still built only near the
    // viewport), so every selected item can be seen before it is cleaned.
    PlainButton {
        objectName: "smallerItems"
        visible: itemModel.hiddenCount > 0
        x: 10
        topPadding: 10
        bottomPadding: 10
        text: "+ " + itemModel.hiddenCount + " smaller items"
        help: "Show the next " + Math.min(itemModel.hiddenCount, 150)
        font.family: Fonts.system
        font.pixelSize: Metrics.textCaption
        font.weight: Font.Normal
        onClicked: itemModel.showMore()
    }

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
        height: 6
    }
}
