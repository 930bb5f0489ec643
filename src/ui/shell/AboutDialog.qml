import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// About: the name, this build's version, its licence and where the project lives.
InfoPopup {
    id: about

    objectName: "aboutDialog"
    title: "Halcyra " + App.version
    symbol: "info.circle"
    tint: Colors.lime

    Text {
        Layout.fillWidth: true
        text: "Finds the disk space that regenerable files take in your home folder, and cleans "
              + "only what you confirm."
        color: Colors.opacity(Colors.textPrimary, 0.75)
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "aboutLicence"
        Layout.fillWidth: true
        visible: App.licence !== ""
        text: "Licence: " + App.licence
        color: Colors.textSecondary
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
    }
    TextEdit {
        objectName: "aboutHomepage"
        Layout.fillWidth: true
        visible: App.homepage !== ""
        readOnly: true
        selectByMouse: true
        text: App.homepage
        color: Colors.cyan
        selectionColor: Colors.opacity(Colors.cyan, 0.45)
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textBody
    }
}
