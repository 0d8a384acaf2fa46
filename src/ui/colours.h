#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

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
// Calls `apply` now and again after every change of the application's
// palette (the desktop's theme switched while the program runs), for as long
// as `widget` lives: colours set from the palette follow it. The `first`
// followers run before the others (the window's, whose style sheet sets
// the palettes of every widget under it).
enum class PaletteOrder { first, after };
void followPalette(QWidget* widget, std::function<void()> apply,
                   PaletteOrder order = PaletteOrder::after);
// Calls `apply` now and again after every change of `widget`'s own colours
// (its palette set, or taken from its parent), which `apply` must not change.
void followColours(QWidget* widget, std::function<void()> apply);
// Secondary text colour on a label, derived from the application's palette
// and following its changes; the same after any number of calls.
void makeSecondary(QLabel* label);
// Filled accent-coloured button (the prominent style).
void makeProminent(QPushButton* button);

} // namespace quillbox::ui
