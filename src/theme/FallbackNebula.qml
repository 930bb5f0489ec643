import QtQuick
import Halcyra.Theme

// The nebula drawn without shaders: three blurred clouds on space black, stars over them.
// A pure function of `time` (seconds since the nebula started).
Item {
    id: nebula

    property real time: 0
    readonly property real t: time

    Rectangle {
        anchors.fill: parent
        color: Colors.spaceBlack
    }

    SoftCloud {
        color: Colors.opacity(Colors.violet, 0.32)
        diameter: Math.min(0.75 * nebula.width, nebula.height)
        blurRadius: Metrics.nebulaBlur
        x: (nebula.width - width) / 2 - 0.25 * nebula.width + 50 * Math.cos(0.05 * nebula.t)
        y: (nebula.height - height) / 2 - 0.25 * nebula.height + 40 * Math.sin(0.04 * nebula.t)
    }
    SoftCloud {
        color: Colors.opacity(Colors.cyan, 0.16)
        diameter: Math.min(0.6 * nebula.width, nebula.height)
        blurRadius: Metrics.nebulaBlur
        x: (nebula.width - width) / 2 + 0.3 * nebula.width + 60 * Math.sin(0.03 * nebula.t)
        y: (nebula.height - height) / 2 + 0.3 * nebula.height + 30 * Math.cos(0.05 * nebula.t)
    }
    SoftCloud {
        color: Colors.opacity(Colors.lime, 0.06)
        diameter: Math.min(0.4 * nebula.width, nebula.height)
        blurRadius: Metrics.nebulaBlur
        x: (nebula.width - width) / 2 + 0.05 * nebula.width + 40 * Math.cos(0.07 * nebula.t)
        y: (nebula.height - height) / 2 + 0.05 * nebula.height
    }

    StarField {
        anchors.fill: parent
        time: nebula.t
    }
}
