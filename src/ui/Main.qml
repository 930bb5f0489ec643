import QtQuick
import QtQuick.Controls
import Halcyra.Theme
import Halcyra.UI

// The one window.
ApplicationWindow {
    id: window

    objectName: "mainWindow"
    title: "Halcyra"
    width: 1240
    height: 800
    // Small enough for a 1920 by 1080 screen at 200 % with room for panels; everything still
    // fits and reads there (the deck narrows, the cards reflow, long texts elide).
    minimumWidth: 800
    minimumHeight: 560
    visible: true
    color: Colors.spaceBlack

    // Dark throughout, also in the controls and dialogs that draw from the palette.
    palette.window: "#15171f"
    palette.windowText: "#ebebf0"
    palette.base: "#0e1016"
    palette.alternateBase: "#181b24"
    palette.text: "#ebebf0"
    palette.button: "#232633"
    palette.buttonText: "#ebebf0"
    palette.brightText: "#ffffff"
    palette.highlight: Colors.cyan
    palette.highlightedText: "#05070d"
    palette.light: "#2a2e3c"
    palette.midlight: "#222533"
    palette.mid: "#8a8d99"
    palette.dark: "#0a0b10"
    palette.shadow: "#000000"
    palette.toolTipBase: "#20232e"
    palette.toolTipText: "#ebebf0"
    palette.placeholderText: "#6d7080"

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
