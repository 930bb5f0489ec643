import QtQuick
import QtQuick.Controls
import Halcyra.Theme

// A menu on the window's dark glass; its commands are MenuCommands.
Menu {
    padding: Metrics.spacingTiny
    font.family: Fonts.system
    background: Rectangle {
        implicitWidth: Metrics.menuWidth
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusMenu
        border.width: 1
        border.color: Colors.edge
    }
}
