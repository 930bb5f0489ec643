import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The emblem and the product's name.
Row {
    spacing: Metrics.spacingLarge

    Emblem {
        anchors.verticalCenter: parent.verticalCenter
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.spacingLine

        Text {
            text: "HALCYRA"
            color: Colors.textPrimary
            font.family: Fonts.rounded
            font.pixelSize: Metrics.textWordmark
            font.weight: Font.ExtraBold
            font.letterSpacing: Metrics.trackingWordmark
        }
        Text {
            text: "DEEP-SPACE STORAGE RECLAMATION"
            color: Colors.opacity(Colors.lime, 0.65)
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textMicro
            font.weight: Font.Medium
            font.letterSpacing: Metrics.trackingTagline
        }
    }
}
