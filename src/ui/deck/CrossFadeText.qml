import QtQuick
import Halcyra.Theme

// Text whose changes fade through: the old words fade out, then the new ones fade in, so two
// texts are never drawn over each other.
Item {
    id: root

    property string text
    property font font
    property color color: Colors.textPrimary
    property int horizontalAlignment: Text.AlignHCenter
    property int wrapMode: Text.NoWrap
    // A long text ends in "…" past this many lines (or past the width, on one line).
    property int maximumLineCount: 1
    property int elide: Text.ElideRight
    property bool reduceMotion: Motion.reduceMotion
    // Which of the two texts shows the current words.
    property bool flipped: false

    implicitWidth: Math.max(first.implicitWidth, second.implicitWidth)
    implicitHeight: flipped ? second.implicitHeight : first.implicitHeight

    function show(words) {
        if ((flipped ? second.text : first.text) === words)
            return
        fade.stop()
        // Whatever is still visible (a fade may have been cut short) goes first; the words
        // come in on the other text, which is hidden.
        const outgoing = first.opacity > 0 ? first : second
        const incoming = outgoing === first ? second : first
        incoming.opacity = 0
        incoming.text = words
        flipped = incoming === second
        if (reduceMotion) {
            outgoing.opacity = 0
            incoming.opacity = 1
            return
        }
        fadeOut.target = outgoing
        fadeIn.target = incoming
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
        maximumLineCount: root.wrapMode === Text.NoWrap ? 1 : root.maximumLineCount
        elide: root.elide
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
        maximumLineCount: root.wrapMode === Text.NoWrap ? 1 : root.maximumLineCount
        elide: root.elide
    }

    SequentialAnimation {
        id: fade
        NumberAnimation {
            id: fadeOut
            property: "opacity"
            to: 0
            // Short, so the new words follow the rest of the window's change closely.
            duration: 70
            easing.type: Easing.InQuad
        }
        NumberAnimation {
            id: fadeIn
            property: "opacity"
            to: 1
            duration: 180
            easing.type: Easing.OutQuad
        }
    }
}
