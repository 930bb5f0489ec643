import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI

// What an update check found: a newer version with its download page, "up to date", or why the
// check failed.
Popup {
    id: notice

    property string heading
    property string message
    property url link

    objectName: "updateNotice"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Metrics.noticeWidth
    padding: Metrics.dialogPadding
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        color: Colors.opacity(Colors.spaceBlack, 0.97)
        radius: Metrics.radiusDialog
        border.width: 1
        border.color: Colors.edge
    }

    Connections {
        target: App.updater
        ignoreUnknownSignals: true
        function onUpdateAvailable(version, title, link) {
            notice.heading = "A new version of Halcyra is available"
            notice.message = "Halcyra " + version + " is available; you have "
                             + App.updater.currentVersion + "."
            notice.link = link
            notice.open()
        }
        function onUpToDate(version) {
            notice.heading = "You’re up to date"
            notice.message = "Halcyra " + version + " is the newest version."
            notice.link = ""
            notice.open()
        }
        function onCheckFailed(reason) {
            notice.heading = "Update check failed"
            notice.message = reason
            notice.link = ""
            notice.open()
        }
    }

    contentItem: ColumnLayout {
        spacing: Metrics.spacingMedium
        Text {
            Layout.fillWidth: true
            text: notice.heading
            color: Colors.textPrimary
            font.family: Fonts.system
            font.pixelSize: Metrics.textTitle
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.fillWidth: true
            text: notice.message
            color: Colors.opacity(Colors.textPrimary, 0.75)
            font.family: Fonts.system
            font.pixelSize: Metrics.textBody
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.topMargin: Metrics.spacingTight
            Item {
                Layout.fillWidth: true
            }
            PlasmaButton {
                visible: notice.link.toString() !== ""
                text: "Download"
                tint: Colors.lime
                prominent: true
                onClicked: {
                    Qt.openUrlExternally(notice.link)
                    notice.close()
                }
            }
            PlasmaButton {
                text: notice.link.toString() !== "" ? "Later" : "OK"
                tint: Colors.textSecondary
                onClicked: notice.close()
            }
        }
    }
}
