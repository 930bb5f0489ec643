import QtQuick
import Halcyra.Theme

// The shader path of HoloText: white text through "hologram", then through "glitch" while
// glitching. The glitch layer reaches 18 points past each side so displaced bands are not cut.
Item {
    id: root

    property string text
    property font font
    property bool glitching: false
    property real minimumScale: 1.0
    property int horizontalAlignment: Text.AlignHCenter
    property real time: 0

    // The text changes many times a second while a number rolls or a clean counts down; each
    // change is drawn in one frame, not two.
    SameFrameLayer {
        source: face
    }
    SameFrameLayer {
        source: glitchLayer
    }

    Item {
        id: glitchLayer
        x: -Metrics.hologramGlitch
        width: root.width + 2 * Metrics.hologramGlitch
        height: root.height
        layer.enabled: root.glitching
        layer.effect: ShaderEffect {
            property real time: root.time
            property real glitching: root.glitching ? 1 : 0
            fragmentShader: Shaders.url("glitch")
        }

        Text {
            id: face
            x: Metrics.hologramGlitch
            width: root.width
            height: root.height
            text: root.text
            font: root.font
            color: Colors.white
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, Math.floor(root.font.pixelSize * root.minimumScale))
            minimumPointSize: Math.max(1, root.font.pointSize * root.minimumScale)
            layer.enabled: true
            layer.effect: ShaderEffect {
                property size size: Qt.size(width, height)
                property real time: root.time
                fragmentShader: Shaders.url("hologram")
            }
        }
    }
}
