import QtQuick
import Halcyra.Theme
import Halcyra.UI

// One category: its header row and, when open, every one of its items, and for dormant
// projects the controls that move them to another drive.
Item {
    id: card

    required property int index
    required property string raw
    required property string title
    required property string blurb
    required property string symbol
    required property real bytes
    required property int itemCount
    required property int checkState
    required property bool expanded
    required property bool completed
    required property real share
    required property bool hasReview

    readonly property color tint: Colors.tint(raw)
    readonly property bool hasItems: itemCount > 0
    readonly property bool open: expanded && hasItems
    readonly property bool hovering: hover.hovered
    // What of the card is inside the list's viewport, in the card's coordinates.
    readonly property real visibleTop: ListView.view ? ListView.view.contentY - y : 0
    readonly property real visibleBottom: ListView.view ? visibleTop + ListView.view.height
                                                        : height
    property bool reduceMotion: Motion.reduceMotion

    objectName: "card_" + raw
    implicitHeight: column.height
    // Opening and closing spring the card's height (and so the cards below it); rows removed
    // by a clean shrink it with the spring of the clean's change.
    height: heightShown.value
    clip: height < column.height - 0.5
    opacity: (hasItems ? 1 : 0.6) * arrival

    HoverHandler {
        id: hover
    }

    // The keyboard's ways through the cards: the panel moves between cards, the card within.
    signal leaveUp()
    signal leaveDown()
    function focusHeader() {
        header.forceActiveFocus(Qt.TabFocusReason)
    }
    // Into the card from below: its last row when open, else its header.
    function focusLast() {
        if (open && body.item && body.item.items.listedCount > 0)
            body.item.focusPosition(body.item.items.listedCount - 1)
        else
            focusHeader()
    }
    // Into the card from above, past its header: the filter or the first row.
    function focusFirstInside() {
        if (!open || !body.item)
            return false
        if (body.item.hasTools)
            body.item.filterField.forceActiveFocus(Qt.TabFocusReason)
        else if (body.item.items.listedCount > 0)
            body.item.focusPosition(0)
        else
            return false
        return true
    }
    // Brings a stretch of the card (in its own coordinates) into the list's view at once.
    function reveal(y, h) {
        const list = ListView.view
        if (!list)
            return
        // A card still springing open is shorter than its rows: a stretch past its shown end
        // (End in a long list) needs the card at its full height first.
        if (y + h > card.height)
            heightShown.settle()
        const top = card.y + y
        const lowest = list.originY - list.topMargin
        const highest = Math.max(lowest, list.originY + list.contentHeight + list.bottomMargin
                                         - list.height)
        if (top < list.contentY)
            list.contentY = Math.max(lowest, top)
        else if (top + h > list.contentY + list.height)
            list.contentY = Math.min(highest, top + h - list.height)
    }
    // Escape in an open card closes it and leaves the keyboard on its header.
    function close() {
        if (!open)
            return false
        App.toggleExpanded(raw)
        focusHeader()
        return true
    }
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape && card.open
                                                       && !App.model.busy
    Keys.onEscapePressed: event => event.accepted = !App.model.busy && card.close()

    // A reordering puts every card at its new place in one step of the list's layout, and the
    // cards that jumped past others fade in there. They do not slide: a card sliding to its new
    // place crosses the cards between (an open card can be thousands of points tall), which
    // draws cards over each other and leaves gaps where they are bound.
    property real arrival: 1
    Spring {
        id: arrive
        target: card
        property: "arrival"
        to: 1
    }
    Connections {
        target: App.categories
        function onReordered() {
            if (card.ListView.view)
                card.ListView.view.forceLayout()
            const response = App.categories.moveResponse
            if (card.reduceMotion || response <= 0 || !App.categories.jumped(card.raw))
                return
            arrive.stop()
            arrive.response = response
            arrive.dampingFraction = App.categories.moveDampingFraction
            arrive.from = 0.2
            arrive.start()
        }
    }

    SpringFollower {
        id: heightShown
        target: column.height
        response: 0.35
        dampingFraction: 1.0
        jumpFromZero: true
    }

    // The glass is drawn on the processor, in proportion to its area: an open card can be
    // thousands of points tall, so the glass covers only the stretch in and around the list's
    // viewport (its rounded ends stay out of sight), moving in coarse steps as the list scrolls.
    GlassCard {
        readonly property real step: 400
        readonly property real from: Math.max(0, Math.floor((card.visibleTop - 60) / step) * step)
        readonly property real to: Math.min(card.height, Math.max(
            from, Math.ceil((card.visibleBottom + 60) / step) * step))

        y: from
        width: parent.width
        height: Math.max(0, to - from)
        visible: height > 0
        tint: card.tint
        lit: card.hasItems && (card.open || card.hovering)
    }

    Column {
        id: column
        width: parent.width

        CardHeader {
            id: header
            width: parent.width
            card: card
        }

        Loader {
            id: body
            objectName: "cardBody"
            width: parent.width
            active: card.open
            visible: active
            sourceComponent: CardBody {
                width: body.width
                raw: card.raw
                tint: card.tint
                reduceMotion: card.reduceMotion
                // The part of the body the list shows now, in the body's own coordinates.
                visibleTop: card.visibleTop - body.y
                visibleBottom: card.visibleBottom - body.y
                onRevealRequest: (y, h) => card.reveal(body.y + y, h)
                onLeaveUp: card.focusHeader()
                onLeaveDown: card.leaveDown()
            }
        }
    }
}
