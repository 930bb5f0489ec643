import QtQuick
import Halcyra.Theme
import Halcyra.UI

// One category on the radar: its place is fixed by its index (a golden angle apart, at a
// distance between 0.3 and 0.88 of the radius), its dot grows with the decades of its size, and
// it flares when the beam passes and fades behind it.
Item {
    id: blip

    property string category
    property int categoryIndex: 0
    property real bytes: 0
    property real sweep: 0
    property real dishSide: 0

    readonly property bool present: bytes > 0
    readonly property real angle: 0.7 + 2.399963 * categoryIndex
    readonly property real fraction: {
        const f = 0.21 + 0.618034 * categoryIndex
        return f - Math.floor(f)
    }
    readonly property real r: dishSide / 2
    readonly property real distance: (0.3 + 0.58 * fraction) * r
    readonly property point point: Qt.point(r + distance * Math.cos(angle),
                                            r + distance * Math.sin(angle))
    readonly property real q: bytes > 0 ? Math.log(bytes / 1048576) / Math.LN10 / 4 : -1
    readonly property real diameter: q >= 0 ? 7 + 11 * Math.min(q, 1) : 7
    readonly property real behind: {
        const twoPi = 2 * Math.PI
        const m = (sweep - angle) % twoPi
        return m < 0 ? m + twoPi : m
    }
    readonly property real glow: 0.35 + 0.65 * Math.exp(-1.1 * behind)
    // Comes and goes with a fade and a scale from 0.1, on the spring of the change.
    readonly property real presence: presenceFollower.value
    // The label keeps the last total while the blip fades out.
    property string label: ""
    // Off when the label would lie over a larger blip's label or another dot (the radar says).
    property bool labelShown: true
    // Where the dot and the label are drawn once the blip is fully in, in the dish's
    // coordinates: the radar compares them to keep the labels apart.
    readonly property rect dotRect: Qt.rect(point.x - diameter / 2,
                                            stackTop + Metrics.blipSize / 2 - diameter / 2,
                                            diameter, diameter)
    readonly property rect labelRect: Qt.rect(point.x - labelText.implicitWidth / 2,
                                              stackTop + Metrics.blipSize + stack.spacing,
                                              labelText.implicitWidth, labelText.implicitHeight)
    readonly property real stackTop: point.y - height / 2 + Metrics.blipDrop

    onBytesChanged: if (bytes > 0) label = App.byteText(bytes)
    Component.onCompleted: if (bytes > 0) label = App.byteText(bytes)

    SpringFollower {
        id: presenceFollower
        target: blip.present ? 1 : 0
    }

    visible: presence > 0.001
    width: stack.width
    height: stack.height
    x: point.x - width / 2
    y: stackTop
    opacity: (0.55 + 0.45 * glow) * presence
    scale: 0.1 + 0.9 * presence

    Column {
        id: stack
        spacing: Metrics.spacingLine

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Metrics.blipSize
            height: Metrics.blipSize

            Rectangle {
                anchors.centerIn: parent
                width: blip.diameter * (1.4 + 0.8 * (1 - blip.glow))
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Colors.opacity(Colors.tint(blip.category), 0.6 * blip.glow)
            }
            // The glow widens and strengthens with the flare: a tight halo always, a wide one
            // in proportion to the glow.
            SoftShadow {
                anchors.centerIn: parent
                width: blip.diameter + 2 * padding
                height: width
                color: Colors.tint(blip.category)
                radius: Metrics.glowSmall
                cornerRadius: blip.diameter / 2
                opacity: 0.9
            }
            SoftShadow {
                anchors.centerIn: parent
                width: blip.diameter + 2 * padding
                height: width
                color: Colors.tint(blip.category)
                radius: Metrics.glowLarge
                cornerRadius: blip.diameter / 2
                opacity: blip.glow
            }
            Rectangle {
                objectName: "blipDot"
                anchors.centerIn: parent
                width: blip.diameter
                height: width
                radius: width / 2
                color: Colors.tint(blip.category)
            }
        }

        Text {
            id: labelText
            objectName: "blipLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            // Hidden by its opacity, so the blip keeps its size and its dot its place.
            opacity: blip.labelShown ? 1 : 0
            text: blip.label
            color: Colors.opacity(Colors.tint(blip.category), 0.5 + 0.5 * blip.glow)
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textMicro
            font.weight: Font.Medium
        }
    }

    HoverHelp {
        text: App.categoryTitle(blip.category)
    }
}
