import QtQuick
import Halcyra.Theme

// A translucent card around its children: a frosted fill, a wash of `tint` from the top-leading
// corner, a gradient hairline border and, when `lit`, a tinted shadow 6 points below. Qt Quick
// has no blur-behind material; a cool, milky translucent fill reads the same over the nebula.
Item {
    id: card

    property color tint: Colors.lime
    property bool lit: false
    default property alias content: holder.data
    // 0 unlit, 1 lit; follows `lit` with the spring of a hover change.
    property real litAmount: lit ? 1 : 0

    SpringBehavior on litAmount {
        response: 0.3
        dampingFraction: 1.0
    }

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    SoftShadow {
        objectName: "shadow"
        anchors.fill: parent
        anchors.margins: -padding
        anchors.topMargin: -padding + Metrics.shadowLift
        anchors.bottomMargin: -padding - Metrics.shadowLift
        color: card.tint
        radius: Metrics.shadowCard
        cornerRadius: Metrics.radiusCard
        opacity: 0.18 * card.litAmount
        visible: opacity > 0.001
    }

    GlassPlate {
        objectName: "plate"
        anchors.fill: parent
        radius: Metrics.radiusCard
        tint: card.tint
        lit: card.litAmount
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
