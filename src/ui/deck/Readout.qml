import QtQuick
import Halcyra.Theme
import Halcyra.UI

// What matters in the current phase: a label, the big byte number and a line of detail.
Column {
    id: readout

    readonly property int phase: App.phase
    readonly property string label: {
        switch (phase) {
        case App.Scanning: return "SIGNAL MASS DETECTED"
        case App.Ready: return "SELECTED FOR CLEANUP"
        case App.Cleaning: return "RECLAIMING"
        case App.Finished: return "SPACE RECLAIMED"
        case App.Restoring: return "RESTORING"
        default: return "AWAITING SCAN"
        }
    }
    readonly property real number: {
        switch (phase) {
        case App.Scanning: return App.foundBytes
        case App.Ready: return App.selectedBytes
        case App.Cleaning: return App.cleanReclaimed
        case App.Finished:
        case App.Restoring: return App.reclaimed
        default: return 0
        }
    }
    readonly property string detail: {
        switch (phase) {
        case App.Scanning: return App.foundCount + " objects so far…"
        case App.Ready: return App.foundCount === 0
                               ? "Nothing to clean here"
                               : "of " + App.byteText(App.foundBytes) + " found in "
                                 + App.foundCount + " objects"
                                 + (App.selectedShared >= 1
                                    ? " — " + App.sharedText(App.selectedShared) : "")
        case App.Cleaning: return "Working…"
        case App.Finished: return App.summary
        case App.Restoring: return "Putting the items back where they were…"
        default: return "Sweeps your home folder for caches, build debris and forgotten downloads. "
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
        font.letterSpacing: 3
    }

    Item {
        width: parent.width
        height: counter.implicitHeight

        // Behind the number, outside the layout.
        BurstView {
            objectName: "burst"
            anchors.centerIn: parent
            width: 700
            height: 500
            fired: App.burst
            lifetime: 2.2
        }

        ByteCounter {
            id: counter
            objectName: "byteCounter"
            anchors.fill: parent
            bytes: readout.number
            glitching: readout.phase === App.Cleaning
            countsFromZero: readout.phase === App.Cleaning
        }
    }

    CrossFadeText {
        objectName: "readoutDetail"
        width: parent.width
        height: Math.max(36, implicitHeight)
        text: readout.detail
        color: Colors.textSecondary
        wrapMode: Text.WordWrap
        font.family: Fonts.system
        font.pixelSize: Metrics.textBody
    }
}
