#pragma once

#include <QColor>
#include <QPalette>

class QLabel;
class QPushButton;

// The colours of the screens: the accent, and text colours derived from a
// palette.
namespace quillbox::ui {

// sRGB 0.16, 0.41, 0.82: white text on it reads at 5.2:1.
QColor accent();
// The contrast ratio of two colours (1 to 21), by their relative luminance.
double contrast(const QColor& a, const QColor& b);
// The accent as a link colour on `palette`: mixed towards the text colour
// until it reads at 4.5:1 on both the window and the base colour.
QColor linkColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// The palette's text colour mixed towards its window colour: `weight` 1 is
// the text itself, 0 the background.
QColor textMix(const QPalette& palette, double weight,
               QPalette::ColorGroup group = QPalette::Active);
// The secondary text colour of `palette`: its text mixed towards its window
// colour. Always derived from a base palette, never from a widget that may
// already show a derived colour, so repeating it never fades the text.
QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Secondary text colour on a label, derived from the application's palette
// and following its changes; the same after any number of calls.
void makeSecondary(QLabel* label);
// Filled accent-coloured button (the prominent style).
void makeProminent(QPushButton* button);

} // namespace quillbox::ui
