import QtQuick
import Halcyra.Theme

// Holographic text. With shaders: the text in white through the "hologram" effect and, only
// while `glitching`, the "glitch" effect; its time starts when it is created, follows the
// theme's clock and stands still under reduce motion unless glitching. Without shaders: a
// lime-cyan-violet gradient fill, dimmed to 0.85 while glitching. One line; the font shrinks
// down to `minimumScale` of its size to fit the width.
Item {
    id: holo

    property string text
    property font font
    property bool glitching: false
    property bool reduceMotion: Motion.reduceMotion
    property real minimumScale: 1.0
    property int horizontalAlignment: Text.AlignHCenter
    property double start: Date.now()
    property real time: 0

    implicitWidth: metrics.width
    implicitHeight: metrics.height

    TextMetrics {
        id: metrics
        font: holo.font
        text: holo.text
    }

    Connections {
        target: FrameClock
        enabled: Shaders.available && holo.visible && (holo.glitching || !holo.reduceMotion)
        function onTicked() {
            holo.time = (FrameClock.now - holo.start) / 1000
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: Shaders.available ? shaded : drawn
    }

    Component {
        id: shaded
        HologramText {
            text: holo.text
            font: holo.font
            glitching: holo.glitching
            minimumScale: holo.minimumScale
            horizontalAlignment: holo.horizontalAlignment
            time: holo.time
        }
    }

    Component {
        id: drawn
        GradientText {
            text: holo.text
            font: holo.font
            minimumScale: holo.minimumScale
            horizontalAlignment: holo.horizontalAlignment
            leadingColor: Colors.lime
            middleColor: Colors.cyan
            trailingColor: Colors.violet
            opacity: holo.glitching ? 0.85 : 1.0
        }
    }
}
