import QtQuick
import QtQuick.Controls

// Hover help for the item it fills: the text in a tool tip after the pointer rests on it.
// Takes no clicks.
Item {
    id: help

    property string text
    readonly property bool hovered: hover.hovered

    anchors.fill: parent

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && help.text !== ""
    ToolTip.text: help.text
    ToolTip.delay: 600
}
