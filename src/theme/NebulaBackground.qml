import QtQuick
import Halcyra.Theme

// The deep-space background: the "nebula" shader where shaders run, the drawn fallback
// elsewhere. Redrawn when the theme's clock ticks (at most 30 times a second); its time starts
// when it is created and stands still under reduce motion. Takes no pointer input.
Item {
    id: background

    property bool reduceMotion: Motion.reduceMotion
    property double start: Date.now()
    property real time: 0

    Connections {
        target: FrameClock
        enabled: !background.reduceMotion && background.visible && FrameClock.backdropMoves
        function onTicked() {
            background.time = (FrameClock.now - background.start) / 1000
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: Shaders.available ? shaderNebula : drawnNebula
    }

    Component {
        id: shaderNebula
        Item {
            ShaderEffect {
                id: gas
                anchors.fill: parent
                property size size: Qt.size(width, height)
                property real time: background.time
                fragmentShader: Shaders.url("nebula")
            }
            // The gas is soft, so it is shaded at half resolution into a texture that is redrawn
            // only when the clock ticks; every frame in between costs one texture draw.
            ShaderEffectSource {
                id: halfSize
                anchors.fill: parent
                sourceItem: gas
                hideSource: true
                smooth: true
                textureSize: Qt.size(Math.ceil(width / 2), Math.ceil(height / 2))
            }
            SameFrameLayer {
                source: halfSize
            }
        }
    }

    Component {
        id: drawnNebula
        FallbackNebula {
            time: background.time
        }
    }
}
