pragma Singleton
import QtQuick

// The three designs of the look, from Debian's font packages: "system" (Inter), "monospaced"
// (JetBrains Mono) and "rounded" (Comfortaa); and the icon font of the symbols. Sizes are given
// as pixelSize: one point of the look is one device-independent pixel.
QtObject {
    readonly property string system: "Inter"
    readonly property string monospaced: "JetBrains Mono"
    readonly property string rounded: "Comfortaa"
    readonly property string icons: "Material Icons"
}
