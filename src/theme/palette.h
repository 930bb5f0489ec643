#pragma once

#include "core/cleanup_category.h"

#include <QColor>

// The named colours of the deep-space look. Each is built once, on first use, and shared.
namespace Palette {

const QColor& spaceBlack();
const QColor& lime();
const QColor& cyan();
const QColor& violet();
const QColor& amber();
const QColor& rose();
const QColor& textPrimary();
const QColor& textSecondary();

// The window's own surfaces, drawn over the space black: a scrim behind a modal surface, the
// edges and fills of floating panels, fields, framed lists and tracks.
const QColor& scrim();          // behind a dialog or the sheet
const QColor& shade();          // behind a notice line
const QColor& edge();           // the edge of a dialog, a menu or a notice; a switch that is off
const QColor& edgeStrong();     // the rim of a switch that is off
const QColor& edgeField();      // a field's and the sheet's edge; an empty progress track
const QColor& edgeWell();       // a framed list's edge; a divider
const QColor& fillField();      // a text field
const QColor& fillWell();       // a framed list
const QColor& fillHover();      // a hovered place in the folder chooser
const QColor& fillRow();        // a hovered or current item row
const QColor& fillTrack();      // the disk gauge's empty track
const QColor& inkOnTint();      // a glyph on a tinted check box
const QColor& inkOnProminent(); // the label of a prominent button
const QColor& white();          // a switch's knob; masks and brightening layers
const QColor& black();          // darkening layers
const QColor& dishCenter();     // the radar dish without shaders, at its centre
const QColor& dishRim();        // and at its rim

// The Qt Quick Controls palette of the window, so controls and dialogs that draw from it stay
// dark too.
const QColor& controlWindow();
const QColor& controlText(); // window text, text, button text and tool tip text
const QColor& controlBase();
const QColor& controlAlternateBase();
const QColor& controlButton();
const QColor& controlBrightText();
const QColor& controlHighlightedText(); // on the cyan highlight
const QColor& controlLight();
const QColor& controlMidlight();
const QColor& controlMid();
const QColor& controlDark();
const QColor& controlShadow();
const QColor& controlToolTipBase();
const QColor& controlPlaceholderText();

// The colour a category is drawn in everywhere: its card, check boxes, rows and radar blip.
QColor tint(CleanupCategory category);

// The same colour with another opacity, keeping the sRGB components.
QColor withOpacity(const QColor& color, double opacity);

} // namespace Palette
