import QtQuick
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The left column: wordmark, disk gauge, radar, readout, the phase's actions and the footer.
Item {
    id: deck

    property alias keysEnabled: actions.keysEnabled
    signal unreadableRequested()

    // A short window takes some of the air around the column.
    readonly property bool compact: height < 660

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: deck.compact ? 24 : 40
        anchors.leftMargin: deck.width < 400 ? 24 : 30
        anchors.rightMargin: deck.width < 400 ? 24 : 30
        anchors.bottomMargin: deck.compact ? 14 : 22
        spacing: 0

        Wordmark {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignLeft
        }
        DiskGauge {
            objectName: "diskGauge"
            Layout.fillWidth: true
            Layout.topMargin: 18
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 14
        }
        RadarView {
            objectName: "radar"
            Layout.alignment: Qt.AlignHCenter
            // Narrower than its best where the deck is: a fixed width would widen the whole
            // column past the deck's edge, and the disk gauge with it.
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 330
            Layout.maximumWidth: 330
            Layout.preferredHeight: 330
            Layout.maximumHeight: 330
            Layout.minimumHeight: 90
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: deck.compact ? 10 : 18
        }
        Readout {
            Layout.fillWidth: true
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: deck.compact ? 10 : 22
        }
        PhaseActions {
            id: actions
            Layout.fillWidth: true
            Layout.preferredHeight: Metrics.actionsHeight
            Layout.minimumHeight: Metrics.actionsHeight
            Layout.maximumHeight: Metrics.actionsHeight
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: deck.compact ? 8 : 18
        }
        DeckFooter {
            Layout.fillWidth: true
            onUnreadableRequested: deck.unreadableRequested()
        }
    }
}
