import QtQuick
import Halcyra.Theme

// Every component of the theme in each of its states, over the nebula and the spores. Loaded by
// the gallery test and the frame-time bench; everything that can move, moves.
Item {
    id: gallery

    width: Metrics.windowWidth
    height: Metrics.windowHeight

    readonly property var categories: Colors.categories
    readonly property var uiSymbols: ["dot.radiowaves.left.and.right", "sparkles",
        "arrow.uturn.backward", "arrow.clockwise", "exclamationmark.triangle.fill",
        "checkmark.shield.fill", "lock.shield", "square.and.arrow.up", "chevron.right",
        "arrow.up.forward.square", "externaldrive.fill", "arrow.right.doc.on.clipboard",
        "info.circle", "flame.fill", "trash.fill", "minus", "checkmark"]

    component Caption: Text {
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textMicro
        font.weight: Font.DemiBold
        font.letterSpacing: Metrics.trackingCaps
    }

    NebulaBackground {
        objectName: "nebula"
        anchors.fill: parent
    }
    SporeField {
        objectName: "spores"
        anchors.fill: parent
    }

    Column {
        x: 40
        y: 32
        spacing: Metrics.spacingSection

        Text {
            text: "HALCYRA"
            color: Colors.textPrimary
            font.family: Fonts.rounded
            font.pixelSize: Metrics.textWordmark
            font.weight: Font.Black
            font.letterSpacing: Metrics.trackingWordmark
        }

        Caption { text: "PLASMA BUTTONS — NORMAL · HOVER · PRESSED · DISABLED" }
        Repeater {
            model: [{ tint: Colors.lime, prominent: true, symbol: "sparkles", text: "Clean 12.4 GB" },
                    { tint: Colors.cyan, prominent: false, symbol: "arrow.clockwise", text: "Rescan" },
                    { tint: Colors.amber, prominent: false, symbol: "arrow.uturn.backward", text: "Undo" },
                    { tint: Colors.rose, prominent: true, symbol: "flame.fill", text: "Delete" }]
            Row {
                required property var modelData
                required property int index
                spacing: 16
                Repeater {
                    model: ["normal", "hover", "pressed", "disabled"]
                    PlasmaButton {
                        required property string modelData
                        objectName: modelData + "Button" + index
                        tint: parent.modelData.tint
                        prominent: parent.modelData.prominent
                        symbol: parent.modelData.symbol
                        text: parent.modelData.text
                        hovering: modelData === "hover"
                        pressing: modelData === "pressed"
                        enabled: modelData !== "disabled"
                    }
                }
            }
        }

        Caption { text: "GLASS CARDS — UNLIT · LIT" }
        Grid {
            columns: 2
            spacing: Metrics.spacingSection
            Repeater {
                model: 4
                GlassCard {
                    required property int index
                    readonly property string category: gallery.categories[index * 3]
                    objectName: (lit ? "lit" : "unlit") + "Card" + index
                    width: 300
                    height: 64
                    tint: Colors.tint(category)
                    lit: index % 2 === 1
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: Metrics.cardInset
                        spacing: Metrics.spacingLarge
                        GlowCheck {
                            anchors.verticalCenter: parent.verticalCenter
                            checkState: index % 3
                            tint: Colors.tint(category)
                        }
                        Rectangle {
                            width: Metrics.headerSymbol
                            height: Metrics.headerSymbol
                            radius: width / 2
                            color: Colors.opacity(Colors.tint(category), 0.14)
                            SymbolIcon {
                                anchors.centerIn: parent
                                symbol: Symbols.categorySymbol(category)
                                color: Colors.tint(category)
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: category
                            color: Colors.textPrimary
                            font.family: Fonts.system
                            font.pixelSize: Metrics.textTitle
                            font.weight: Font.DemiBold
                        }
                        RiskBadge {
                            anchors.verticalCenter: parent.verticalCenter
                            risk: index < 2 ? "safe" : "review"
                        }
                    }
                }
            }
        }

        Caption { text: "GLOW CHECKS — NONE · SOME · ALL     RISK BADGES" }
        Row {
            spacing: Metrics.spacingSection
            Repeater {
                model: 12
                GlowCheck {
                    required property int index
                    objectName: "check" + ["None", "Some", "All"][index % 3] + Math.floor(index / 3)
                    checkState: index % 3
                    tint: Colors.tint(gallery.categories[Math.floor(index / 3) * 4 % 12])
                }
            }
            RiskBadge { risk: "safe" }
            RiskBadge { risk: "review" }
        }

        Caption { text: "CATEGORY TINTS AND SYMBOLS" }
        Row {
            spacing: Metrics.spacingLarge
            Repeater {
                model: 12
                Rectangle {
                    required property int index
                    width: Metrics.headerSymbol
                    height: Metrics.headerSymbol
                    radius: width / 2
                    color: Colors.opacity(Colors.tint(gallery.categories[index]), 0.14)
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: Symbols.categorySymbol(gallery.categories[index])
                        color: Colors.tint(gallery.categories[index])
                    }
                }
            }
        }
        Row {
            spacing: Metrics.spacingSection
            Repeater {
                model: gallery.uiSymbols
                SymbolIcon {
                    required property string modelData
                    symbol: modelData
                    size: Metrics.iconLarge
                    color: Colors.textPrimary
                }
            }
        }
    }

    Column {
        x: 820
        y: 32
        width: 380
        spacing: Metrics.spacingLarge

        Caption { text: Shaders.available ? "RADAR SHADER" : "NO SHADERS — DRAWN FALLBACKS" }
        Item {
            width: 380
            height: 300
            RadarShader {
                id: radar
                objectName: "radar"
                visible: Shaders.available
                anchors.centerIn: parent
                width: 280
                height: 280
                time: radarClock.elapsedTime
                sweep: radarClock.elapsedTime * 0.9
                intensity: 1.0
            }
            FrameAnimation {
                id: radarClock
                running: Shaders.available
            }
        }

        Caption { text: "HOLO TEXT — STEADY · GLITCHING" }
        Item {
            width: 380
            height: 150
            BurstView {
                objectName: "burst"
                anchors.centerIn: parent
                width: Metrics.burstWidth
                height: Metrics.burstHeight
                lifetime: 2.2
                Timer {
                    interval: 900
                    repeat: true
                    running: true
                    triggeredOnStart: true
                    onTriggered: parent.fired = new Date()
                }
            }
            Column {
                anchors.centerIn: parent
                HoloText {
                    objectName: "holo"
                    width: 380
                    text: "48.2 GB"
                    font.family: Fonts.rounded
                    font.pixelSize: Metrics.textDisplay
                    font.weight: Font.Bold
                    minimumScale: 0.5
                }
                HoloText {
                    objectName: "holoGlitching"
                    width: 380
                    text: "CLEANING"
                    font.family: Fonts.rounded
                    font.pixelSize: 40
                    font.weight: Font.Bold
                    glitching: true
                }
            }
        }
    }
}
