import QtQuick
import Halcyra.Theme
import Halcyra.UI

// A number that follows `target`. When the target moves inside one of the model's animated
// changes, it springs with that change's spring; outside one it uses `response` (0: it jumps).
// Under reduce motion it always jumps, and so it does while a clean or an undo runs: its few
// updates a second should be the only frames the window draws then, and a spring set off by one
// (the gauge letting go of the selection as a clean starts) would redraw it whole for most of a
// second.
QtObject {
    id: follower

    property real target
    property real value
    property real response: 0
    property real dampingFraction: 1
    property bool reduceMotion: Motion.reduceMotion
    // Jump, rather than spring, away from a value of 0: for sizes that are 0 only until their
    // item is first laid out.
    property bool jumpFromZero: false

    property Spring animation: Spring {
        target: follower
        property: "value"
    }

    function follow() {
        let r = 0
        let d = 1
        // Read here, not bound: the phase that moved the target is already the model's.
        const working = App.model.phase === AppModel.Cleaning
                        || App.model.phase === AppModel.Restoring
        if (!reduceMotion && !working && !(jumpFromZero && value === 0)) {
            if (App.inTransaction()) {
                r = App.transactionResponse()
                d = App.transactionDampingFraction()
            } else {
                r = response
                d = dampingFraction
            }
        }
        animation.stop()
        if (r <= 0 || value === target) {
            value = target
            return
        }
        animation.response = r
        animation.dampingFraction = d
        animation.from = value
        animation.to = target
        animation.start()
    }

    // Ends a running spring at its target at once.
    function settle() {
        animation.stop()
        value = target
    }

    // One still under way as a clean or an undo starts ends there.
    property Connections phaseWatch: Connections {
        target: App.model
        function onPhaseChanged() {
            if (follower.animation.running && (App.model.phase === AppModel.Cleaning
                                               || App.model.phase === AppModel.Restoring))
                follower.settle()
        }
    }

    onTargetChanged: follow()
    Component.onCompleted: value = target
}
