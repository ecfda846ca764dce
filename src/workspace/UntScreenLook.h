#pragma once

class QAbstractItemView;
class QColor;
class QFrame;
class QPalette;
class QStyle;
class QWidget;
class TElidedLabel;

// The coloured title band of the dialogs and the workspace: a raised panel in
// the selection colour, an empty margin, then the title in white bold
// 13-pixel type, cut with an ellipsis when too long. Returns the band; *title
// receives its label.
QFrame* NewTitleBand(QWidget* parent, TElidedLabel** title);

// Whether the palette writes light text on dark backgrounds.
bool IsDarkPalette(const QPalette& palette);

// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The palette's link colour where it reads on the palette's base at 4.5:1;
// else moved toward the text colour just far enough to, as a dark palette
// that keeps the toolkit's dark blue links needs.
QColor ReadableLinkColour(const QPalette& palette);

// The application's style, with every radio button and check box ringed in a
// colour that stands out at 3:1 from the window and the lists behind it,
// under a light palette as under a dark one, where the style's own edge of
// an unchecked one all but vanishes.
QStyle* NewReadableStyle();

// Keeps a list's selection in its colours when the list loses the focus.
void KeepSelectionVisible(QAbstractItemView* view);
