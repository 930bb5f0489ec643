import QtQuick
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// The startup disk: how much is free, and a bar of what is used with the part a clean would
// free lit in lime at its end.
Column {
    id: gauge

    readonly property real total: App.model.diskTotal
    // A disk whose figures could not be read has no size: it is unknown, not empty.
    readonly property bool known: total > 0
    readonly property real used: Math.max(0, total - App.model.diskAvailable) < 1 ? 0
                                                                            : total - App.model.diskAvailable
    readonly property real selected: App.model.phase === AppModel.Ready ? App.selectedBytes : 0
    readonly property bool nearlyFull: total > 0 && used / total > 0.9
    readonly property string freeText: known ? App.byteText(App.model.diskAvailable) + " free of "
                                               + App.byteText(total)
                                             : "Free space unknown"

    spacing: Metrics.spacingSmall

    Accessible.role: Accessible.StaticText
    Accessible.name: "Startup disk: " + freeText

    // The bar moves with its own spring whenever the disk figures or the selection change.
    SpringFollower {
        id: usedShown
        target: gauge.used
        response: 0.6
        dampingFraction: 1.0
    }
    SpringFollower {
        id: selectedShown
        target: gauge.selected
        response: 0.6
        dampingFraction: 1.0
    }
    SpringFollower {
        id: totalShown
        target: gauge.total
        response: 0.6
        dampingFraction: 1.0
    }

    RowLayout {
        width: parent.width

        Text {
            objectName: "diskLabel"
            text: App.onMac ? "STARTUP DISK" : "HOME DISK"
            color: Colors.textSecondary
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textMicro
            font.weight: Font.DemiBold
            font.letterSpacing: Metrics.trackingCaps
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "diskFreeText"
            Layout.maximumWidth: gauge.width - Metrics.gaugeLabelRoom
            elide: Text.ElideLeft
            text: gauge.freeText
            color: Colors.opacity(Colors.textPrimary, 0.8)
            font.family: Fonts.monospaced
            font.pixelSize: Metrics.textCaption
            font.weight: Font.Medium
        }
    }

    Item {
        id: bar
        objectName: "diskBar"
        width: parent.width
        height: Metrics.gaugeHeight

        readonly property real scale: width / Math.max(1, totalShown.value)
        // What is drawn stays on the bar: the used part within the bar, and the lit part within
        // the used part (a selection can count more than the disk shows as used, for example
        // when it lies on another disk or the figures are stale).
        readonly property real usedWidth: Math.min(width, Math.max(0, usedShown.value * scale))
        readonly property real selectedWidth: Math.min(usedWidth,
                                                       Math.max(0, selectedShown.value * scale))

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Colors.fillTrack
        }

        Rectangle {
            objectName: "diskUsed"
            visible: gauge.known
            width: bar.usedWidth
            height: parent.height
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: Colors.opacity(Colors.cyan, 0.8)
                }
                GradientStop {
                    position: 1
                    color: gauge.nearlyFull ? Colors.rose : Colors.violet
                }
            }
        }

        Item {
            objectName: "diskReclaimable"
            visible: gauge.known && gauge.selected > 0
            width: Math.min(bar.width, Math.max(Metrics.gaugeMinimumSelected, bar.selectedWidth))
            x: Math.max(0, bar.usedWidth - width)
            height: parent.height
            opacity: 0.9

            SoftShadow {
                anchors.fill: parent
                anchors.margins: -padding
                color: Colors.lime
                radius: Metrics.glowSmall
                cornerRadius: Metrics.gaugeHeight / 2
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Colors.lime
            }
        }
    }
}
