import QtQuick
import Halcyra.Theme

// One line of text in which `backtick spans` are drawn in the monospaced face, without the
// backticks; the line ends in "…" where it does not fit. Spans are separate texts side by side
// (the styled text of Qt Quick cannot change the face), each given what is left of the width.
Item {
    id: note

    property string text
    property color color: Colors.textSecondary
    property string family: Fonts.system
    property real pixelSize: Metrics.textSmall
    // The first piece, for a text without spans: elided in the middle (a path) or at the end.
    property int elide: Text.ElideRight

    readonly property var pieces: {
        const parts = note.text.split("`")
        // An odd count of backticks leaves the last one as it stands.
        if (parts.length % 2 === 0)
            parts[parts.length - 2] += "`" + parts.pop()
        const out = []
        for (let i = 0; i < parts.length; ++i) {
            if (parts[i] !== "")
                out.push({text: parts[i], code: i % 2 === 1})
        }
        return out
    }
    readonly property real contentWidth: row.width

    implicitHeight: metrics.height
    implicitWidth: row.implicitWidth
    clip: false

    FontMetrics {
        id: metrics
        font.family: note.family
        font.pixelSize: note.pixelSize
    }

    Row {
        id: row
        height: parent.height
        Repeater {
            id: pieceRepeater
            model: note.pieces
            Text {
                required property var modelData
                required property int index
                // What the pieces before this one left of the width.
                readonly property real room: {
                    let used = 0
                    for (let i = 0; i < index; ++i) {
                        const before = pieceRepeater.itemAt(i)
                        if (before)
                            used += before.implicitWidth
                    }
                    return Math.max(0, note.width - used)
                }
                objectName: modelData.code ? "codeSpan" : "textSpan"
                width: Math.min(implicitWidth, room)
                visible: room > Metrics.spacingTiny
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.text
                color: note.color
                font.family: modelData.code ? Fonts.monospaced : note.family
                font.pixelSize: modelData.code ? note.pixelSize - Metrics.textMonoShrink
                                               : note.pixelSize
                elide: note.pieces.length === 1 ? note.elide : Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
