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
    readonly property bool compact: height < Metrics.deckCompactHeight

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: deck.compact ? Metrics.deckTopCompact : Metrics.deckTop
        anchors.leftMargin: deck.width < Metrics.deckNarrowWidth ? Metrics.deckMarginNarrow
                                                                   : Metrics.deckMargin
        anchors.rightMargin: deck.width < Metrics.deckNarrowWidth ? Metrics.deckMarginNarrow
                                                                   : Metrics.deckMargin
        anchors.bottomMargin: deck.compact ? Metrics.deckBottomCompact : Metrics.deckBottom
        spacing: 0

        Wordmark {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignLeft
        }
        DiskGauge {
            objectName: "diskGauge"
            Layout.fillWidth: true
            Layout.topMargin: Metrics.spacingWide
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: Metrics.spacingSection
        }
        RadarView {
            objectName: "radar"
            Layout.alignment: Qt.AlignHCenter
            // Narrower than its best where the deck is: a fixed width would widen the whole
            // column past the deck's edge, and the disk gauge with it.
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: Metrics.radarSize
            Layout.maximumWidth: Metrics.radarSize
            Layout.preferredHeight: Metrics.radarSize
            Layout.maximumHeight: Metrics.radarSize
            Layout.minimumHeight: Metrics.radarMinimumSize
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: deck.compact ? Metrics.deckGapCompact : Metrics.spacingWide
        }
        Readout {
            Layout.fillWidth: true
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: deck.compact ? Metrics.deckGapCompact : Metrics.spacingRoomy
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
            Layout.minimumHeight: deck.compact ? Metrics.deckGapTight : Metrics.spacingWide
        }
        DeckFooter {
            Layout.fillWidth: true
            onUnreadableRequested: deck.unreadableRequested()
        }
    }
}
