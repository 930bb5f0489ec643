import QtQuick
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// Under the dormant projects: what the selection amounts to and the button that moves it to a
// folder on another drive.
Item {
    id: footer

    property string raw
    property color tint
    property ItemListModel items
    readonly property int count: items ? items.selectedInCategory : 0

    implicitHeight: layout.implicitHeight + Metrics.spacingTight + Metrics.spacingTiny

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: Metrics.cardInset
        anchors.rightMargin: Metrics.cardInset
        anchors.topMargin: Metrics.spacingTight
        anchors.bottomMargin: Metrics.spacingTiny
        spacing: Metrics.spacingMedium

        SymbolIcon {
            symbol: "externaldrive.fill"
            color: footer.tint
        }
        Text {
            objectName: "moveText"
            Layout.fillWidth: true
            text: footer.count === 0
                  ? "Select projects to move them to an external drive."
                  : "Move " + App.countedNoun(footer.count, "project") + " ("
                    + App.byteText(footer.items.selectedBytesInCategory) + ") off this computer"
            color: Colors.textSecondary
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
            elide: Text.ElideRight
        }
        PlasmaButton {
            objectName: "moveButton"
            text: "Move to Drive…"
            symbol: "arrow.right.doc.on.clipboard"
            tint: footer.tint
            prominent: false
            enabled: footer.count > 0 && !App.model.busy
            leftPadding: Metrics.buttonPaddingCompactH
            rightPadding: Metrics.buttonPaddingCompactH
            topPadding: Metrics.buttonPaddingCompactV
            bottomPadding: Metrics.buttonPaddingCompactV
            font.pixelSize: Metrics.textBody
            onClicked: App.moveToDrive(footer.raw)
        }
    }
}
