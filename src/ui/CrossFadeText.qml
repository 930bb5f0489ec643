import QtQuick
import Halcyra.Theme

// Text whose changes cross-fade: the old words fade out while the new ones fade in.
Item {
    id: root

    property string text
    property font font
    property color color: Colors.textPrimary
    property int horizontalAlignment: Text.AlignHCenter
    property int wrapMode: Text.NoWrap
    property bool reduceMotion: Motion.reduceMotion
    // Which of the two texts shows the current words.
    property bool flipped: false

    implicitWidth: Math.max(first.implicitWidth, second.implicitWidth)
    implicitHeight: flipped ? second.implicitHeight : first.implicitHeight

    function show(words) {
        if ((flipped ? second.text : first.text) === words)
            return
        const incoming = flipped ? first : second
        const outgoing = flipped ? second : first
        incoming.text = words
        flipped = !flipped
        fade.stop()
        if (reduceMotion) {
            incoming.opacity = 1
            outgoing.opacity = 0
            return
        }
        fadeIn.target = incoming
        fadeOut.target = outgoing
        fade.start()
    }

    onTextChanged: show(text)
    Component.onCompleted: {
        first.text = text
        first.opacity = 1
    }

    Text {
        id: first
        objectName: "crossFadeFirst"
        width: root.width
        opacity: 1
        font: root.font
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        wrapMode: root.wrapMode
    }
    Text {
        id: second
        objectName: "crossFadeSecond"
        width: root.width
        opacity: 0
        font: root.font
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        wrapMode: root.wrapMode
    }

    ParallelAnimation {
        id: fade
        NumberAnimation {
            id: fadeIn
            property: "opacity"
            to: 1
            duration: 280
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            id: fadeOut
            property: "opacity"
            to: 0
            duration: 280
            easing.type: Easing.InOutQuad
        }
    }
}
