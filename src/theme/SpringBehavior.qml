import QtQuick
import Halcyra.Theme

// `SpringBehavior on scale { response: 0.18 }`: every change of the property springs.
Behavior {
    id: behavior

    property real response: 0.3
    property real dampingFraction: 1.0

    Spring {
        response: behavior.response
        dampingFraction: behavior.dampingFraction
    }
}
