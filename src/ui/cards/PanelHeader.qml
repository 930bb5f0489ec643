import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The panel's title, what the scan found so far, and the bulk actions once it has settled:
// beside the count where the panel is wide enough, under it where it is not.
Item {
    id: header

    readonly property bool bulkShown: (App.model.phase === AppModel.Ready || App.model.phase === AppModel.Finished)
                                      && App.model.foundCount >= 1
    readonly property bool besides: width >= countLine.implicitWidth + 24 + bulk.implicitWidth

    implicitHeight: titles.height + (bulkShown && !besides ? bulk.height + Metrics.spacingMedium : 0)

    Column {
        id: titles
        width: parent.width
        spacing: Metrics.spacingTiny

        Text {
            text: "SIGNALS"
            color: Colors.lime
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textBody
            font.weight: Font.Bold
            font.letterSpacing: Metrics.trackingPanel
        }
        Text {
            id: countLine
            objectName: "countLine"
            width: Math.min(implicitWidth, parent.width)
            elide: Text.ElideRight
            text: App.model.phase === AppModel.Idle
                  ? App.model.categoryCount + " sectors on watch"
                  : App.countedNoun(App.model.foundCount, "object") + " · "
                    + App.byteText(App.model.foundBytes)
                    + (App.model.scanStopped ? " · incomplete" : "")
            color: Colors.textPrimary
            font.family: Fonts.rounded
            font.pixelSize: Metrics.textPanelTitle
            font.weight: Font.DemiBold
        }
    }

    Row {
        id: bulk
        objectName: "bulkButtons"
        x: header.besides ? header.width - width : 0
        y: header.besides ? titles.height - height - Metrics.spacingTiny
                          : titles.height + Metrics.spacingMedium
        visible: header.bulkShown
        spacing: Metrics.spacingSection

        PlainButton {
            objectName: "selectSafeButton"
            text: "Select Safe"
            color: Colors.cyan
            onClicked: App.model.selectSafe()
        }
        PlainButton {
            objectName: "selectNoneButton"
            text: "Select None"
            color: Colors.cyan
            onClicked: App.model.selectNone()
        }
        PlainButton {
            objectName: "exportButton"
            text: "Export"
            symbol: "square.and.arrow.up"
            color: Colors.cyan
            help: "Save the full list as a CSV report"
            onClicked: App.model.exportReport()
        }
    }
}
