import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The big number. It counts to each new value with the spring of the change that brought it,
// formatting every intermediate value, so it rolls instead of jumping.
Item {
    id: counter

    property real bytes: 0
    // Glitches in short bursts while true, so the number stays readable most of the time.
    property bool glitching: false
    // When this turns true the number starts again from 0 instead of rolling down to it.
    property bool countsFromZero: false
    readonly property real shownBytes: follower.value
    readonly property string text: App.counterText(follower.value)
    readonly property bool glitchShown: glitching && burst
    property bool burst: false

    implicitWidth: holo.implicitWidth
    implicitHeight: holo.implicitHeight

    onCountsFromZeroChanged: {
        if (!countsFromZero)
            return
        follower.animation.stop()
        follower.value = 0
    }
    onGlitchingChanged: burst = glitching

    SpringFollower {
        id: follower
        target: counter.bytes
    }

    // A burst opens each glitching spell, then one a little over a second apart.
    Timer {
        interval: counter.burst ? 180 : 1300
        repeat: true
        running: counter.glitching
        onTriggered: counter.burst = !counter.burst
    }

    HoloText {
        id: holo
        anchors.fill: parent
        text: counter.text
        glitching: counter.glitchShown
        minimumScale: 0.5
        font.family: Fonts.rounded
        font.pixelSize: Metrics.textDisplay
        font.weight: Font.Bold
    }
}
