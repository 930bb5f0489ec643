import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The big number. It counts to each new value with the spring of the change that brought it,
// formatting every intermediate value, so it rolls instead of jumping.
Item {
    id: counter

    property real bytes: 0
    property bool glitching: false
    readonly property real shownBytes: follower.value
    readonly property string text: App.counterText(follower.value)

    implicitWidth: holo.implicitWidth
    implicitHeight: holo.implicitHeight

    SpringFollower {
        id: follower
        target: counter.bytes
    }

    HoloText {
        id: holo
        anchors.fill: parent
        text: counter.text
        glitching: counter.glitching
        minimumScale: 0.5
        font.family: Fonts.rounded
        font.pixelSize: 60
        font.weight: Font.Bold
    }
}
