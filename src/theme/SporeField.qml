import QtQuick
import Halcyra.Theme

// Luminous spores rising over the nebula, each at its own speed, swaying and pulsing. The clock
// is absolute (seconds since 1 January 2001 UTC), sampled when the theme's clock ticks. Under
// reduce motion nothing is drawn at all. Takes no pointer input.
Item {
    id: field

    property bool reduceMotion: Motion.reduceMotion
    property real time: now()

    function now() {
        return FrameClock.now / 1000 - 978307200
    }

    Connections {
        target: FrameClock
        enabled: !field.reduceMotion && field.visible && FrameClock.backdropMoves
        function onTicked() {
            field.time = field.now()
        }
    }

    // Geometry where the scene graph draws it; a painted canvas on the software renderer.
    Loader {
        anchors.fill: parent
        active: !field.reduceMotion
        sourceComponent: Shaders.available ? sprites : canvas
    }
    Component {
        id: sprites
        SporeSprites { time: field.time }
    }
    Component {
        id: canvas
        SporeCanvas { time: field.time }
    }
}
