import QtQuick
import Halcyra.Theme

// A stand-in for the main window with every layer animating: nebula, spores, the radar dish,
// holographic (and at times glitching) text, the burst replaying, plasma buttons and the twelve
// glass cards of the signals panel.
Item {
    id: scene

    width: 1240
    height: 800

    readonly property var categories: Colors.categories.slice(0, 12)

    NebulaBackground { anchors.fill: parent }
    SporeField { anchors.fill: parent }

    Item {
        id: deck
        width: 420
        height: parent.height

        Text {
            x: 28; y: 28
            text: "HALCYRA"
            color: Colors.textPrimary
            font.family: Fonts.rounded; font.pixelSize: 19; font.weight: Font.Black
            font.letterSpacing: 5
        }
        Rectangle {
            x: 28; y: 80; width: 364; height: 6; radius: 3
            color: Colors.opacity(Colors.lime, 0.12)
            Rectangle { width: parent.width * 0.62; height: parent.height; radius: 3; color: Colors.lime }
        }
        Item {
            x: 45; y: 110; width: 330; height: 330
            SoftShadow {
                anchors.fill: parent
                anchors.margins: -padding
                color: Colors.lime; radius: 30; cornerRadius: width / 2
                opacity: 0.25 * dish.intensity
                visible: Shaders.available
            }
            RadarShader {
                id: dish
                anchors.fill: parent
                visible: Shaders.available
                time: clock.elapsedTime
                sweep: clock.elapsedTime * 2.2
                intensity: 1.0
            }
            FrameAnimation { id: clock; running: true }
        }
        Item {
            x: 0; y: 460; width: 420; height: 80
            BurstView {
                id: burst
                anchors.centerIn: parent
                width: 700; height: 500
                Timer {
                    interval: 2400; repeat: true; running: true; triggeredOnStart: true
                    onTriggered: burst.fired = new Date()
                }
            }
            HoloText {
                anchors.fill: parent
                text: "48.2 GB"
                font.family: Fonts.rounded; font.pixelSize: 60; font.weight: Font.Bold
                minimumScale: 0.5
                glitching: glitchTimer.on
                Timer {
                    id: glitchTimer
                    property bool on: false
                    interval: 1500; repeat: true; running: true
                    onTriggered: on = !on
                }
            }
        }
        Row {
            x: 28; y: 580; spacing: 12
            PlasmaButton { tint: Colors.lime; prominent: true; symbol: "sparkles"; text: "Clean 12.4 GB" }
            PlasmaButton { tint: Colors.amber; symbol: "arrow.uturn.backward"; text: "Undo" }
            PlasmaButton { tint: Colors.cyan; symbol: "arrow.clockwise"; text: "Rescan" }
        }
    }

    Rectangle {
        x: 420; y: 40; width: 1; height: parent.height - 80
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.33; color: Colors.opacity(Colors.lime, 0.22) }
            GradientStop { position: 0.66; color: Colors.opacity(Colors.cyan, 0.18) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Column {
        x: 445; y: 24; width: 770; spacing: 8
        Repeater {
            model: 12
            GlassCard {
                required property int index
                readonly property string category: scene.categories[index]
                width: 770; height: 56
                tint: Colors.tint(category)
                lit: index < 2
                Row {
                    x: 16; anchors.verticalCenter: parent.verticalCenter; spacing: 12
                    GlowCheck { anchors.verticalCenter: parent.verticalCenter; checkState: index % 3; tint: Colors.tint(category) }
                    Rectangle {
                        width: 34; height: 34; radius: 17
                        color: Colors.opacity(Colors.tint(category), 0.14)
                        SymbolIcon { anchors.centerIn: parent; symbol: "shippingbox.fill"; color: Colors.tint(category) }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter; width: 420
                        text: category; color: Colors.textPrimary
                        font.family: Fonts.system; font.pixelSize: 14; font.weight: Font.DemiBold
                    }
                    RiskBadge { anchors.verticalCenter: parent.verticalCenter; risk: index % 4 ? "safe" : "review" }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: (index + 1) * 1.7 + " GB"; color: Colors.tint(category)
                        font.family: Fonts.monospaced; font.pixelSize: 14; font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
