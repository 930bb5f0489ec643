import QtQuick
import QtQuick.Controls
import Halcyra.Theme

// A menu on the window's dark glass; its commands are MenuCommands.
Menu {
    padding: 4
    font.family: Fonts.system
    background: Rectangle {
        implicitWidth: 200
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusMenu
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
}
