import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The right column: the header and one card per category, largest first. Cards take their new
// places as batches reorder them; those that jumped fade in there (the card draws its own fade).
Item {
    id: panel

    PanelHeader {
        id: header
        x: Metrics.panelInset
        y: Metrics.panelTop
        width: parent.width - 2 * Metrics.panelInset
    }

    ListView {
        id: list
        objectName: "cardList"
        anchors.top: header.bottom
        anchors.topMargin: Metrics.panelHeaderGap
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: Metrics.spacingMedium
        bottomMargin: Metrics.panelInset
        boundsBehavior: Flickable.StopAtBounds
        // Cards are cheap; their open item lists are not, so only those near the view are kept.
        cacheBuffer: 400
        // No current card: a view keeps its current delegate alive wherever it has moved to,
        // at a place it does not lay out again, so a reordered card could be drawn over others.
        currentIndex: -1
        model: App.categories

        // The cards fade out at the top and bottom edges; where shaders cannot run they are
        // simply cut at the edges.
        layer.enabled: Shaders.available
        layer.effect: ShaderEffect {
            property real fadeTop: 0.02
            property real fadeBottom: 0.95
            fragmentShader: "qrc:/qt/qml/Halcyra/UI/cards/shaders/fade_mask.frag.qsb"
        }
        // A clean updates a card's totals a few times a second: one frame each, not two.
        SameFrameLayer {
            source: list
        }

        delegate: CategoryCard {
            x: Metrics.panelInset
            width: list.width - 2 * Metrics.panelInset
            onLeaveUp: panel.focusCard(index - 1, true)
            onLeaveDown: panel.focusCard(index + 1, false)
        }
    }

    // Keyboard focus that moves to a card or a row out of sight brings it into view.
    Connections {
        target: panel.Window.window
        function onActiveFocusItemChanged() {
            panel.revealFocused()
        }
    }

    // The keyboard passes from card to card: into the one above at its end (its last row when
    // open), into the one below at its header. The card is laid out first, if it was not.
    function focusCard(index, fromBelow) {
        if (index < 0 || index >= list.count)
            return
        let card = list.itemAtIndex(index)
        if (!card) {
            list.positionViewAtIndex(index, fromBelow ? ListView.End : ListView.Beginning)
            card = list.itemAtIndex(index)
        }
        if (!card)
            return
        if (fromBelow)
            card.focusLast()
        else
            card.focusHeader()
    }

    function revealFocused() {
        const item = panel.Window.activeFocusItem
        if (!item)
            return
        let inside = item.parent
        while (inside && inside !== list.contentItem)
            inside = inside.parent
        if (!inside)
            return
        const top = item.mapToItem(list.contentItem, 0, 0).y
        const margin = 12
        const lowest = list.originY - list.topMargin
        const highest = Math.max(lowest, list.originY + list.contentHeight + list.bottomMargin
                                         - list.height)
        if (top - margin < list.contentY)
            list.contentY = Math.max(lowest, top - margin)
        else if (top + item.height + margin > list.contentY + list.height)
            list.contentY = Math.min(highest, top + item.height + margin - list.height)
    }
}
