import QtQuick
import Halcyra.Theme
import Halcyra.UI

// A number that follows `target`. When the target moves inside one of the model's animated
// changes, it springs with that change's spring; outside one it uses `response` (0: it jumps).
// Under reduce motion it always jumps.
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
        if (!reduceMotion && !(jumpFromZero && value === 0)) {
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

    onTargetChanged: follow()
    Component.onCompleted: value = target
}
