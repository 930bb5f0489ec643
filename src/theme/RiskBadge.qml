import QtQuick
import Halcyra.Theme

// "SAFE" or "REVIEW" in a small capsule; the words are never translated.
Rectangle {
    id: badge

    property string risk: "safe" // "safe" or "review"
    readonly property color riskColor: risk === "review" ? Colors.amber : Colors.lime

    implicitWidth: label.implicitWidth + 2 * Metrics.badgePaddingH
    implicitHeight: label.implicitHeight + 2 * Metrics.badgePaddingV
    radius: height / 2
    color: Colors.opacity(riskColor, 0.12)
    border.width: Metrics.lineFine
    border.color: Colors.opacity(riskColor, 0.4)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.risk === "review" ? "REVIEW" : "SAFE"
        color: badge.riskColor
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textMicro
        font.weight: Font.Bold
        font.letterSpacing: Metrics.trackingBadge
    }
}
