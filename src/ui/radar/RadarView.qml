import QtQuick
import Halcyra.Theme
import Halcyra.UI

// The radar scope: a beam sweeps the dish, fast while scanning or cleaning and slowly
// otherwise; every category with reclaimable bytes is a blip at a place of its own, sized by
// its total and flaring as the beam passes. Everything is a function of the clock.
Item {
    id: radar

    property bool reduceMotion: Motion.reduceMotion
    readonly property bool isActive: App.model.phase === AppModel.Scanning || App.model.phase === AppModel.Cleaning
    // The animation clock: when the radar was first shown, and the current frame.
    property double start: Date.now()
    property double now: start
    // When isActive last changed; the distant past until it first does.
    property double activityChanged: -Infinity

    readonly property real time: (now - start) / 1000
    readonly property real speed: isActive ? 2.2 : 0.9
    // How far the beam is behind its clock: frames further apart than a second (the calm ticks
    // of a large window, or the first frame after them) move it as far as a second would, so at
    // rest it steps evenly rather than leaping to wherever the clock has got to.
    property real lag: 0
    readonly property real sweep: reduceMotion ? -Math.PI / 4 : time * speed - lag
    readonly property real ramp: Math.min((now - activityChanged) / 1000 / 0.8, 1) * 0.65
    // A paused clock cannot ramp: under reduce motion the dish shows its settled brightness.
    readonly property real intensity: reduceMotion ? (isActive ? 1.0 : 0.35)
                                                   : isActive ? 0.35 + ramp : 1 - ramp
    readonly property real side: Math.min(width, height)

    onIsActiveChanged: {
        activityChanged = Date.now()
        now = activityChanged
    }

    readonly property string accessibleName: isActive ? "Scanning"
                                                      : "Radar, " + App.model.categoriesFound
                                                        + " categories found"

    Accessible.role: Accessible.Graphic
    Accessible.name: accessibleName

    // Labels never overlap: largest total first, a label that would lie over a label already
    // placed or over another blip's dot is hidden (the blip's title still shows on hover).
    function arrangeLabels() {
        const shown = []
        for (let i = 0; i < blips.count; ++i) {
            const blip = blips.itemAt(i)
            if (blip && blip.present)
                shown.push(blip)
        }
        shown.sort((a, b) => b.bytes - a.bytes)
        const meets = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width
                                && a.y < b.y + b.height && b.y < a.y + a.height
        const placed = []
        for (const blip of shown) {
            const label = blip.labelRect
            const free = !placed.some(other => meets(label, other))
                         && !shown.some(other => other !== blip && meets(label, other.dotRect))
            blip.labelShown = free
            if (free)
                placed.push(label)
        }
    }
    function arrangeLabelsLater() {
        Qt.callLater(arrangeLabels)
    }

    // Every frame while the window is lively; at the theme clock's slower ticks while it is calm
    // or its backdrop rests (a clean).
    FrameAnimation {
        objectName: "radarFrames"
        running: !radar.reduceMotion && radar.visible && FrameClock.fullRate
        onTriggered: radar.advance(Date.now())
    }
    Connections {
        target: FrameClock
        enabled: !radar.reduceMotion && radar.visible && FrameClock.pace !== FrameClock.Still
                 && !FrameClock.fullRate
        function onTicked() {
            radar.advance(FrameClock.now)
        }
    }
    function advance(to) {
        const seconds = (to - now) / 1000
        if (seconds > 1)
            lag += (seconds - 1) * speed
        now = to
    }

    Item {
        id: square
        objectName: "radarSquare"
        anchors.centerIn: parent
        width: radar.side
        height: radar.side
        Accessible.ignored: true

        Loader {
            anchors.fill: parent
            sourceComponent: Shaders.available ? shadedDish : drawnDish
        }

        Component {
            id: shadedDish
            Item {
                SoftShadow {
                    anchors.fill: parent
                    anchors.margins: -padding
                    color: Colors.lime
                    radius: Metrics.glowRadar
                    cornerRadius: square.width / 2
                    opacity: 0.25 * radar.intensity
                }
                RadarShader {
                    anchors.fill: parent
                    time: radar.time
                    sweep: radar.sweep
                    intensity: radar.intensity
                }
            }
        }

        Component {
            id: drawnDish
            FallbackDish {
                sweep: radar.sweep
                intensity: radar.intensity
            }
        }

        Repeater {
            id: blips
            model: App.categoryOrder
            onItemAdded: radar.arrangeLabelsLater()
            BlipView {
                required property int index
                required property string modelData
                objectName: "blip_" + modelData
                category: modelData
                categoryIndex: index
                bytes: App.model.categoryBytes[index]
                sweep: radar.sweep
                dishSide: square.width
                onLabelRectChanged: radar.arrangeLabelsLater()
                onPresentChanged: radar.arrangeLabelsLater()
            }
        }

        Item {
            anchors.centerIn: parent
            width: Metrics.radarDot
            height: Metrics.radarDot

            SoftShadow {
                anchors.centerIn: parent
                width: Metrics.radarDot + 2 * padding
                height: Metrics.radarDot + 2 * padding
                color: Colors.lime
                radius: Metrics.glowDot
                cornerRadius: Metrics.radarDot / 2
                // The pulse of the glow's radius, 3 to 9 points, as its strength.
                opacity: (6 + 3 * Math.sin(3 * radar.time)) / 9
            }
            Rectangle {
                anchors.fill: parent
                radius: Metrics.radarDot / 2
                color: Colors.lime
            }
        }
    }
}
