import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The one window.
ApplicationWindow {
    id: window

    objectName: "mainWindow"
    title: "Halcyra"
    width: Metrics.windowWidth
    height: Metrics.windowHeight
    // Small enough for a 1920 by 1080 screen at 200 % with room for panels; everything still
    // fits and reads there (the deck narrows, the cards reflow, long texts elide).
    minimumWidth: Metrics.windowMinimumWidth
    minimumHeight: Metrics.windowMinimumHeight
    visible: true
    color: Colors.spaceBlack

    // Dark throughout, also in the controls and dialogs that draw from the palette.
    palette.window: Colors.controlWindow
    palette.windowText: Colors.controlText
    palette.base: Colors.controlBase
    palette.alternateBase: Colors.controlAlternateBase
    palette.text: Colors.controlText
    palette.button: Colors.controlButton
    palette.buttonText: Colors.controlText
    palette.brightText: Colors.controlBrightText
    palette.highlight: Colors.cyan
    palette.highlightedText: Colors.controlHighlightedText
    palette.light: Colors.controlLight
    palette.midlight: Colors.controlMidlight
    palette.mid: Colors.controlMid
    palette.dark: Colors.controlDark
    palette.shadow: Colors.controlShadow
    palette.toolTipBase: Colors.controlToolTipBase
    palette.toolTipText: Colors.controlText
    palette.placeholderText: Colors.controlPlaceholderText

    ContentView {
        objectName: "contentView"
        anchors.fill: parent
    }

    // The endless layers slow down when nothing happens and stop when nobody looks.
    WindowPace {
        objectName: "windowPace"
        window: window
        busy: App.model.phase === AppModel.Scanning || App.model.phase === AppModel.Cleaning
              || App.model.phase === AppModel.Restoring
        backdropRests: App.model.phase === AppModel.Cleaning
                       || App.model.phase === AppModel.Restoring
        phase: App.model.phase
    }
}
