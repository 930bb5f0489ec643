import QtQuick
import Halcyra.Theme

// "SAFE" or "REVIEW" in a small capsule; the words are never translated.
Rectangle {
    id: badge

    property string risk: "safe" // "safe" or "review"
    readonly property color riskColor: risk === "review" ? Colors.amber : Colors.lime

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Colors.opacity(riskColor, 0.12)
    border.width: 0.5
    border.color: Colors.opacity(riskColor, 0.4)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.risk === "review" ? "REVIEW" : "SAFE"
        color: badge.riskColor
        font.family: Fonts.monospaced
        font.pixelSize: 9
        font.weight: Font.Bold
        font.letterSpacing: 1.2
    }
}
