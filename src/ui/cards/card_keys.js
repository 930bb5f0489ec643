// The keys of a focused card header: Space selects or clears the whole category, Return opens
// or closes the card, Right opens it and Left closes it. A card without items takes none.

// Whether the key opens or closes a card that is `expanded` now.
function opensOrCloses(key, expanded) {
    return key === Qt.Key_Return || key === Qt.Key_Enter
           || key === (expanded ? Qt.Key_Left : Qt.Key_Right)
}

// Acts on the key; true when it was the card's.
function press(key, card) {
    if (!card.hasItems)
        return false
    if (key === Qt.Key_Space)
        App.toggleCategory(card.raw)
    else if (opensOrCloses(key, card.expanded))
        App.toggleExpanded(card.raw)
    else
        return false
    return true
}
