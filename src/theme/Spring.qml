import QtQuick
import Halcyra.Theme

// A damped-spring animation for any property: `Spring { response: 0.3; dampingFraction: 1 }`.
// It starts from rest; a zero response means no animation.
PropertyAnimation {
    property real response: 0.3
    property real dampingFraction: 1.0

    duration: Springs.durationMs(response, dampingFraction)
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Springs.bezierCurve(response, dampingFraction)
}
