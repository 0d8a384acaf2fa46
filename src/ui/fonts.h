#pragma once

#include <QFont>

class QWidget;

namespace quillbox::ui {

// A font of `size` points of a 13-point body text, scaled to the user's own
// body size.
QFont scaled(const QFont& base, double size, bool bold);

// Gives `widget` the font of `size` points of a 13-point body, scaled from
// the application's font, and again whenever that font changes while the
// program runs.
void setScaledFont(QWidget* widget, double size, bool bold);

} // namespace quillbox::ui
