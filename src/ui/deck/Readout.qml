import QtQuick
import Halcyra.Theme
import Halcyra.UI

// What matters in the current phase: a label, the big byte number and a line of detail.
Column {
    id: readout

    readonly property int phase: App.model.phase
    // A clean that only moved items to the Trash freed nothing yet: it says where they went.
    readonly property bool onlyTrashed: App.model.lastFreed === 0 && App.model.lastTrashed > 0
    // After a stopped scan: how much it never looked at.
    readonly property int unscanned: App.model.categoryCount - App.model.completedCount
    readonly property string unscannedText: unscanned === 1 ? "1 category not scanned"
        : unscanned > 1 ? unscanned + " categories not scanned" : ""
    readonly property string stoppedText: !App.model.scanStopped ? ""
        : " — scan stopped" + (unscanned > 0 ? ", " + unscannedText : "")
    readonly property string label: {
        switch (phase) {
        case AppModel.Scanning: return "SIGNAL MASS DETECTED"
        case AppModel.Ready: return "SELECTED FOR CLEANUP"
        case AppModel.Cleaning: return "RECLAIMING"
        case AppModel.Finished: return onlyTrashed ? "MOVED TO TRASH" : "SPACE RECLAIMED"
        case AppModel.Restoring: return "RESTORING"
        default: return App.model.settingsError !== "" ? "SETTINGS UNREADABLE" : "AWAITING SCAN"
        }
    }
    readonly property real number: {
        switch (phase) {
        case AppModel.Scanning: return App.model.foundBytes
        case AppModel.Ready: return App.selectedBytes
        case AppModel.Cleaning: return App.progressReclaimed
        case AppModel.Finished: return onlyTrashed ? App.model.lastTrashed : App.model.lastFreed
        case AppModel.Restoring: return App.model.reclaimed
        default: return 0
        }
    }
    readonly property string detail: {
        switch (phase) {
        case AppModel.Scanning: return App.countedNoun(App.model.foundCount, "object") + " so far…"
        case AppModel.Ready: return (App.model.foundCount === 0
                               ? "Nothing to clean here"
                               : "of " + App.byteText(App.model.foundBytes) + " found in "
                                 + App.countedNoun(App.model.foundCount, "object")
                                 + (App.selectedShared >= 1
                                    ? " — " + App.sharedText(App.selectedShared) : ""))
                                 + readout.stoppedText
        case AppModel.Cleaning: return "Working…"
        case AppModel.Finished: return App.window.summary
        case AppModel.Restoring: return "Putting the items back where they were…"
        default: return App.model.settingsError !== ""
                        ? App.model.settingsError + " \u2014 nothing is offered until it is fixed."
                        : App.model.scanStopped
                        ? "Scan stopped before it found anything"
                          + (readout.unscanned > 0 ? " — " + readout.unscannedText : "")
                        : "Sweeps your home folder for caches, build debris and forgotten downloads. "
                          + "Nothing is removed without your confirmation."
        }
    }

    spacing: Metrics.spacingSmall

    CrossFadeText {
        objectName: "readoutLabel"
        width: parent.width
        text: readout.label
        color: Colors.textSecondary
        font.family: Fonts.monospaced
        font.pixelSize: Metrics.textSmall
        font.weight: Font.DemiBold
        font.letterSpacing: Metrics.trackingReadout
    }

    Item {
        width: parent.width
        height: counter.implicitHeight

        // Behind the number, outside the layout.
        BurstView {
            objectName: "burst"
            anchors.centerIn: parent
            width: Metrics.burstWidth
            height: Metrics.burstHeight
            fired: App.window.burst
            lifetime: 2.2
        }

        ByteCounter {
            id: counter
            objectName: "byteCounter"
            anchors.fill: parent
            bytes: readout.number
            glitching: readout.phase === AppModel.Cleaning
            countsFromZero: readout.phase === AppModel.Cleaning
        }
    }

    CrossFadeText {
        objectName: "readoutDetail"
        width: parent.width
        height: Math.max(Metrics.readoutDetailHeight, implicitHeight)
        text: readout.detail
        color: Colors.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 4
        elide: Text.ElideRight
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
    }
}
