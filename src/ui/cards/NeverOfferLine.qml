import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The one line that confirms "Never offer this": the path, and what saying yes does. Yes adds
// the path to the ignore list of the settings file, and the row goes; a file that cannot be
// read or written is said on the same line instead.
Popup {
    id: line

    property ItemListModel items
    property int position: -1
    property string path
    property string error

    // Asks about the item at `position` of `items`, under `row` (an item of the window).
    function ask(items, position, row) {
        line.items = items
        line.position = position
        line.path = items.homePathAt(position)
        line.error = ""
        const place = row.mapToItem(Overlay.overlay, 0, row.height)
        y = Math.min(place.y + Metrics.spacingTiny,
                     Overlay.overlay.height - implicitHeight - Metrics.spacingLarge)
        open()
    }

    function confirm() {
        if (error !== "") {
            close()
            return
        }
        const fault = items.neverOffer(position)
        if (fault === "")
            close()
        else
            error = fault
    }

    objectName: "neverOfferLine"
    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    width: Math.min(parent.width - 2 * Metrics.noticeMargin, Metrics.noticeMaxWidth)
    padding: Metrics.spacingLarge
    leftPadding: Metrics.spacingWide
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: Colors.shade
    }

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusNotice
        border.width: 1
        border.color: Colors.opacity(line.error !== "" ? Colors.amber : Colors.cyan, 0.45)
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: line.opened
        onActivated: line.confirm()
    }

    contentItem: RowLayout {
        spacing: Metrics.spacingLarge
        SymbolIcon {
            symbol: line.error !== "" ? "exclamationmark.triangle.fill" : "eye.slash"
            size: Metrics.iconTitle
            color: line.error !== "" ? Colors.amber : Colors.cyan
        }
        Text {
            objectName: "neverOfferText"
            Layout.fillWidth: true
            text: line.error !== "" ? line.error
                                    : "Never offer " + line.path + " again? It goes to the ignore list of your settings."
            color: Colors.textPrimary
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        PlainButton {
            objectName: "neverOfferCancel"
            visible: line.error === ""
            text: "Cancel"
            color: Colors.textSecondary
            onClicked: line.close()
        }
        PlainButton {
            objectName: "neverOfferConfirm"
            text: line.error !== "" ? "Close" : "Never Offer"
            color: Colors.cyan
            font.weight: Font.Bold
            onClicked: line.confirm()
        }
    }
}
