pragma Singleton
import QtQuick

// The measures of the window, in points (one point is one device-independent pixel): the steps
// of its spacing, the corner radii of its surfaces, the sizes of its text, symbols and controls,
// and the measures of its larger parts. The window's QML takes its sizes from here and its
// colours from Colors, the way a Kirigami app uses Units and Theme. Literal are only 0, the
// 1-point hairline and layout arithmetic: halves for round ends, twice an inset, ratios of
// another size (a blip's halo, the deck's share of the window), and where the theme gallery
// places its specimens.
QtObject {
    // Spacing steps.
    readonly property int spacingLine: 2 // a title and the line beneath it
    readonly property int spacingTiny: 4 // a menu's frame, a focus ring's reach outside a header
    readonly property int spacingIcon: 5 // a symbol and its label
    readonly property int spacingSmall: 6 // the lines of a small column
    readonly property int spacingTight: 8 // controls side by side where room is short
    readonly property int spacingMedium: 10 // buttons side by side, stacked controls, the cards
    // A large symbol and its text, the emblem and the name, a dialog's panes.
    readonly property int spacingLarge: 12
    readonly property int spacingSection: 14 // the parts of a row or of a sheet
    readonly property int cardInset: 16 // a card's content from its left and right edges
    readonly property int spacingWide: 18 // the parts of the sheet and of the deck
    readonly property int spacingRoomy: 22 // the deck's lower parts where there is height
    readonly property int panelInset: 28 // the cards and their header from the panel's sides
    readonly property int panelTop: 40 // the panel's header from the top; the divider's fade
    readonly property int panelHeaderGap: 16 // the cards from the panel's header

    // Paddings inside surfaces and controls.
    readonly property int dialogPadding: 22 // dialogs, alerts and the update notice
    readonly property int chooserPadding: 20 // the folder chooser
    readonly property int sheetPadding: 26 // the confirmation sheet
    readonly property int fieldPaddingH: 8 // a text field's text from its frame
    readonly property int fieldPaddingV: 5
    readonly property int buttonPaddingH: 22 // a plasma button's label from its ends
    readonly property int buttonPaddingV: 12
    readonly property int buttonPaddingCompactH: 14 // a small or crowded button
    readonly property int buttonPaddingCompactV: 6
    readonly property int buttonPaddingDialogV: 8 // the buttons of an information dialog
    readonly property int scrollGutter: 10 // a list's rows left of its scroll bar

    // Corner radii.
    readonly property int radiusSmall: 4 // small buttons and their focus rings
    readonly property int radiusRow: 6 // the highlight and focus ring of a row or a command
    readonly property int radiusMenu: 8 // menus and framed lists
    readonly property int radiusNotice: 10 // notice lines
    readonly property int radiusDialog: 12 // dialogs and alerts; the sheet's list of items
    readonly property int radiusSheet: 14 // the confirmation sheet; a card header's focus ring
    readonly property int radiusCard: 16 // a glass card

    // Line widths other than the 1-point hairline.
    readonly property real lineFine: 0.5 // a risk badge's rim
    readonly property real lineStroke: 1.2 // the emblem's orbit
    readonly property real lineBold: 1.5 // a check box's and the emblem's rim; a focus ring
    readonly property int focusRingWidth: 2 // the outer glow of a focus ring
    readonly property int focusRingOffset: 3 // a focus ring's line off the control
    readonly property int focusGlowNear: 2 // the two outlines of its glow beyond the line
    readonly property int focusGlowFar: 4

    // Text sizes, for font.pixelSize.
    readonly property int textMicro: 9 // small capitals under a gauge, a blip or the name
    readonly property int textCaption: 10 // status lines, explanations, footers
    readonly property int textSmall: 11 // buttons and secondary lines
    readonly property int textBody: 12
    readonly property int textCallout: 13 // an item's name, a switch's title
    readonly property int textTitle: 14 // a card's or an alert's title; a plasma button
    readonly property int textDialogTitle: 16 // the title of a help or about dialog
    readonly property int textMenuButton: 18 // the glyph of the window's menu button
    readonly property int textWordmark: 19
    readonly property int textHeadline: 20 // the sheet's title
    readonly property int textPanelTitle: 22 // the panel's header
    readonly property int textDisplay: 60 // the big byte number
    // Monospaced text (code in a note, an item's folder), a hair smaller than the text beside it.
    readonly property real textMonoShrink: 0.5

    // Letter spacing of small capitals and labels, for font.letterSpacing.
    readonly property real trackingButton: 0.6
    readonly property real trackingBadge: 1.2 // a risk badge, a card's status
    readonly property real trackingAction: 1.5 // the progress line of a phase's action
    readonly property real trackingTagline: 1.6 // the line under the wordmark
    readonly property real trackingCaps: 2 // a gauge's and a section's small capitals
    readonly property real trackingReadout: 3
    readonly property real trackingPanel: 4 // the panel's kicker
    readonly property real trackingWordmark: 5

    // Symbol sizes: beside a text of the same name, or on their own.
    readonly property int iconMicro: 9 // the glyph in a check box
    readonly property int iconCaption: 10
    readonly property int iconSmall: 11
    readonly property int iconBody: 12
    readonly property int iconCallout: 13
    readonly property int iconTitle: 14
    readonly property int iconButton: 16 // a plasma button's symbol
    readonly property int iconLarge: 18 // the sheet's symbol
    readonly property int iconDialog: 22 // a help or about dialog's symbol
    readonly property int iconAlert: 26 // an alert's symbol

    // Controls.
    readonly property int controlHeight: 40 // a plasma button; the list tools' row
    readonly property int controlMinimumWidth: 44 // a plasma button with a short label
    readonly property int checkSize: 18 // a check box
    readonly property int revealSize: 16 // an item row's reveal button
    readonly property int switchWidth: 34
    readonly property int switchHeight: 20
    readonly property int switchKnob: 16
    readonly property int menuWidth: 200 // a menu's least width
    readonly property int menuRowHeight: 32 // a command in a menu
    readonly property int menuHintGap: 40 // a command's label from its key hint
    readonly property int menuButtonSize: 28 // the window's menu button
    readonly property int fieldWidth: 72 // a number field in the settings
    readonly property int countWidth: 120 // the list tools' widest count
    readonly property int badgePaddingH: 6 // a risk badge's label from its ends
    readonly property int badgePaddingV: 2
    readonly property int progressHeight: 4 // a thin progress bar
    readonly property int gaugeHeight: 5 // the disk gauge's bar
    readonly property int gaugeMinimumSelected: 2 // the selected part, however small
    readonly property int gaugeLabelRoom: 80 // the gauge's caption beside its figures
    readonly property int spinnerSize: 12 // a card's busy indicator
    readonly property int sizeColumn: 78 // an item row's size
    readonly property int separatorGap: 6 // the space under a card's separator
    readonly property int cardSlide: 12 // how far an opening card's list slides down into place

    // An item row: its check under the card's check, its name's top, its columns' gap.
    readonly property int rowIndent: 46
    readonly property int itemNameTop: 7
    readonly property int rowColumnGap: 20 // the texts from the date or size column
    readonly property int sheetItemIndent: 22 // an item under its heading in the sheet

    // A card's header.
    readonly property int headerPaddingV: 13 // its row from its top and bottom
    readonly property int headerSymbol: 34 // the disc of the category's symbol
    // Its title and blurb: kept off the spacing scale, as it sets the height of every card and
    // so the rhythm of the whole list.
    readonly property int headerLineGap: 3
    readonly property int headerTitleRoom: 8 // the least room between the title and the share
    readonly property int shareBarWidth: 90 // the category's share of the offer
    readonly property int shareBarHeight: 3

    // The deck: its margins, the radar's square, and the least gaps between its parts.
    readonly property int deckWidth: 420 // where there is room
    readonly property int deckMinimumWidth: 300
    readonly property int deckNarrowWidth: 400 // below this the side margins tighten
    readonly property int deckCompactHeight: 660 // below this the deck's gaps tighten
    readonly property int deckMargin: 30
    readonly property int deckMarginNarrow: 24
    readonly property int deckTop: 40
    readonly property int deckTopCompact: 24
    readonly property int deckBottom: 22
    readonly property int deckBottomCompact: 14
    readonly property int deckGapCompact: 10
    readonly property int deckGapTight: 8 // the last gap of a compact deck
    readonly property int radarSize: 330
    readonly property int radarMinimumSize: 90
    readonly property int emblemSize: 26
    readonly property int emblemOrbitWidth: 34
    readonly property int emblemOrbitHeight: 12
    readonly property int emblemDot: 7
    readonly property int radarDot: 6 // the radar's centre
    readonly property int blipSize: 36 // a blip's square, room for its widest halo
    // How far a blip's stack sits below its point, so that the dot rather than the stack's
    // middle marks it.
    readonly property int blipDrop: 8
    readonly property int readoutDetailHeight: 36 // the least height of the readout's detail line
    readonly property int burstWidth: 700 // the burst behind the number
    readonly property int burstHeight: 500
    readonly property int hologramGlitch: 18 // how far the glitch layer reaches past the text
    readonly property int menuButtonTop: 10 // the menu button from the window's corner
    readonly property int menuButtonRight: 12

    // Glows and shadows: the blur radius of the light around a shape.
    readonly property int glowHairline: 3 // a thin bar; the radar's centre
    readonly property int glowSmall: 4 // a blip, the selected part of the gauge
    readonly property int glowMedium: 6 // a check box, the emblem's dot
    readonly property int glowDisc: 8 // a card's symbol; the growth of a hovered button's glow
    readonly property int glowDot: 9 // the radar's centre dot
    readonly property int glowLarge: 14 // a blip's halo, a plasma button
    readonly property int shadowCard: 18 // a lit card's shadow
    readonly property int shadowLift: 6 // how far below a lit card its shadow falls
    readonly property int glowSheet: 10 // the sheet's symbol
    readonly property int glowRadar: 30 // the radar's dish
    readonly property int nebulaBlur: 110 // the fallback nebula's clouds
    readonly property int dishGradient: 200 // the fallback dish's gradient, from its centre

    // Surfaces.
    readonly property int dialogWidth: 560 // help, about and list dialogs
    readonly property int dialogMargin: 30 // a dialog from the window's edges
    readonly property int alertWidth: 420 // an alert's least width
    readonly property int noticeWidth: 400 // the update notice
    readonly property int noticeMargin: 40 // a notice line from the panel's edges
    readonly property int noticeMaxWidth: 640
    readonly property int sheetWidth: 580
    readonly property int sheetSymbol: 44
    readonly property int sheetListHeight: 300 // the sheet's list of items at most
    readonly property int helpHeight: 420 // the help text at most
    readonly property int folderListHeight: 260 // a dialog's list of folders at most
    readonly property int chooserWidth: 700
    readonly property int chooserHeight: 480
    readonly property int chooserMargin: 20 // the chooser from the window's edges
    readonly property int chooserSidebarWidth: 220
    readonly property int chooserPlaceWidth: 120 // a place in the chooser's sidebar
    readonly property int chooserPlaceHeight: 26

    // The window: its first size and the least size everything still fits in.
    readonly property int windowWidth: 1240
    readonly property int windowHeight: 800
    readonly property int windowMinimumWidth: 800
    readonly property int windowMinimumHeight: 560

    // The phase's actions under the readout: the height of their place, and the width of their
    // progress bars.
    readonly property int actionsHeight: 64
    readonly property int actionWidth: 240
}
