import QtQuick
import QtQuick.Templates as T
import Halcyra.Theme

// A thin linear progress bar in `tint`.
T.ProgressBar {
    id: control

    property color tint: Colors.lime

    implicitWidth: Metrics.actionWidth
    implicitHeight: 4

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.1)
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
