import QtQuick
import Halcyra.Theme

// The particle burst after a clean, played for `lifetime` seconds from `fired` (a date; absent
// means nothing to play), on every display frame. A new `fired` date restarts it. Under reduce
// motion nothing is drawn. Takes no pointer input.
Item {
    id: burst

    property var fired: null
    property real lifetime: 2.2
    property bool reduceMotion: Motion.reduceMotion
    property real elapsed: 0

    readonly property double firedMs: fired ? new Date(fired).getTime() : NaN
    readonly property bool armed: !isNaN(firedMs) && !reduceMotion

    function tick() {
        elapsed = (Date.now() - firedMs) / 1000
    }

    onFiredMsChanged: if (armed) tick()
    onArmedChanged: if (armed) tick()
    Component.onCompleted: if (armed) tick()

    FrameAnimation {
        running: burst.armed && burst.visible && burst.elapsed < burst.lifetime
        onTriggered: burst.tick()
    }

    // Geometry where the scene graph draws it; a painted canvas on the software renderer.
    Loader {
        anchors.fill: parent
        active: burst.armed
        sourceComponent: Shaders.available ? sprites : canvas
    }
    Component {
        id: sprites
        BurstSprites { elapsed: burst.elapsed; lifetime: burst.lifetime }
    }
    Component {
        id: canvas
        BurstCanvas { elapsed: burst.elapsed; lifetime: burst.lifetime }
    }
}
