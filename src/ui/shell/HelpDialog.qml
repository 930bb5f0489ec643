import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// Help: the README's own account of what Halcyra will and will not touch.
InfoPopup {
    id: help

    objectName: "helpDialog"
    title: "What Halcyra will and will not touch"
    symbol: "questionmark.circle"
    tint: Colors.cyan

    ScrollView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: Math.min(Metrics.helpHeight,
                                         helpText.implicitHeight + Metrics.spacingTight)
        clip: true
        contentWidth: availableWidth

        Text {
            id: helpText
            objectName: "helpText"
            width: parent.width
            text: help.opened || help.visible ? App.touchHelp() : ""
            textFormat: Text.MarkdownText
            wrapMode: Text.WordWrap
            color: Colors.opacity(Colors.textPrimary, 0.85)
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
        }
    }
}
