import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// One line the user may read and let go: where a report went, where an item lies when no file
// manager showed it. It waits at the bottom of the window until dismissed or replaced, and goes
// by itself after a while; it blocks nothing.
Popup {
    id: notice

    property string text
    // Offered by Copy Path when not empty.
    property string copyText

    function show(line, copy) {
        text = line
        copyText = copy || ""
        open()
        hideLater.restart()
    }

    objectName: "noticeLine"
    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: parent.height - height - Metrics.panelInset
    width: Math.min(parent.width - 2 * Metrics.noticeMargin, implicitWidth)
    padding: Metrics.spacingLarge
    leftPadding: Metrics.spacingWide
    modal: false
    focus: false
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.95)
        radius: Metrics.radiusNotice
        border.width: 1
        border.color: Colors.opacity(Colors.cyan, 0.45)
    }

    Timer {
        id: hideLater
        interval: 8000
        onTriggered: notice.close()
    }

    contentItem: RowLayout {
        spacing: Metrics.spacingLarge
        SymbolIcon {
            symbol: "info.circle"
            size: Metrics.iconTitle
            color: Colors.cyan
        }
        Text {
            objectName: "noticeText"
            Layout.fillWidth: true
            text: notice.text
            color: Colors.textPrimary
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        PlainButton {
            objectName: "noticeCopyButton"
            visible: notice.copyText !== ""
            text: "Copy Path"
            symbol: "doc.on.doc"
            color: Colors.cyan
            onClicked: {
                App.copyText(notice.copyText)
                notice.close()
            }
        }
        PlainButton {
            objectName: "noticeCloseButton"
            symbol: "xmark"
            symbolSize: Metrics.iconCallout
            help: "Dismiss"
            Accessible.name: "Dismiss"
            onClicked: notice.close()
        }
    }
}
