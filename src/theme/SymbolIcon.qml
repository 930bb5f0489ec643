import QtQuick
import Halcyra.Theme

// A symbol by its name ("sparkles", "trash.fill", ...) drawn from the icon font.
Text {
    property string symbol
    property real size: Metrics.iconTitle

    text: Symbols.glyph(symbol)
    font.family: Fonts.icons
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
