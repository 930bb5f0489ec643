import QtQuick
import QtQuick.Templates as T
import Halcyra.Theme

// A thin linear progress bar in `tint`.
T.ProgressBar {
    id: control

    property color tint: Colors.lime

    implicitWidth: Metrics.actionWidth
    implicitHeight: Metrics.progressHeight

    background: Rectangle {
        radius: height / 2
        color: Colors.edgeField
    }

    contentItem: Item {
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: control.tint
        }
    }
}
