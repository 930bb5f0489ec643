import QtQuick
import Halcyra.Theme

// The "radar" dish effect for the radar view, used only when Shaders.available: a dark disc
// filling the square with rings, cross-hairs and a beam at bearing `sweep`. The caller adds the
// glow (a SoftShadow in lime at 0.25 * intensity, radius 30).
ShaderEffect {
    property size size: Qt.size(width, height)
    property real time: 0
    property real sweep: 0
    property real intensity: 0.35

    fragmentShader: Shaders.url("radar")
}
