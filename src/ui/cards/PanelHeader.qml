import QtQuick
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The panel's title, what the scan found so far, and the bulk actions once it has settled.
RowLayout {
    id: header

    readonly property bool bulkShown: (App.model.phase === AppModel.Ready || App.model.phase === AppModel.Finished)
                                      && App.model.foundCount >= 1

    Column {
        Layout.alignment: Qt.AlignBaseline
        spacing: 4

        Text {
            text: "SIGNALS"
            color: Colors.lime
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textBody
            font.weight: Font.Bold
            font.letterSpacing: 4
        }
        Text {
            objectName: "countLine"
            text: App.model.phase === AppModel.Idle
                  ? App.model.categoryCount + " sectors on watch"
                  : App.model.foundCount + " objects · " + App.byteText(App.model.foundBytes)
                    + (App.model.scanStopped ? " · incomplete" : "")
            color: Colors.textPrimary
            font.family: Fonts.rounded
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
    }

    Item {
        Layout.fillWidth: true
    }

    Row {
        objectName: "bulkButtons"
        Layout.alignment: Qt.AlignBottom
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
