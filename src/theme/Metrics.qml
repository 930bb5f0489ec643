pragma Singleton
import QtQuick

// The measures the window's parts share, in points (one point is one device-independent pixel):
// the steps of its spacing, the corner radii of its surfaces, the sizes of its text and of its
// phase's actions. A measure that belongs to one part alone stays in that part.
QtObject {
    // Spacing steps.
    readonly property int spacingLine: 2 // a title and the line beneath it
    readonly property int spacingIcon: 5 // a symbol and its label
    readonly property int spacingSmall: 6 // the lines of a small column
    readonly property int spacingMedium: 10 // buttons side by side, stacked controls, the cards
    // A large symbol and its text, the emblem and the name, a dialog's panes.
    readonly property int spacingLarge: 12
    readonly property int spacingSection: 14 // the parts of a row or of a sheet
    readonly property int cardInset: 16 // a card's content from its left and right edges

    // Corner radii.
    readonly property int radiusSmall: 4 // small buttons and their focus rings
    readonly property int radiusRow: 6 // the highlight and focus ring of a row or a command
    readonly property int radiusMenu: 8 // menus and framed lists
    readonly property int radiusDialog: 12 // dialogs and alerts

    // Text sizes, for font.pixelSize.
    readonly property int textMicro: 9 // small capitals under a gauge, a blip or the name
    readonly property int textCaption: 10 // status lines, explanations, footers
    readonly property int textSmall: 11 // buttons and secondary lines
    readonly property int textBody: 12
    readonly property int textCallout: 13 // an item's name, a switch's title
    readonly property int textTitle: 14 // a card's or an alert's title
    readonly property int textDisplay: 60 // the big byte number

    // The phase's actions under the readout: the height of their place, and the width of their
    // progress bars.
    readonly property int actionsHeight: 64
    readonly property int actionWidth: 240
}
