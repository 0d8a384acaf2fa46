#pragma once

#include <QFont>

namespace quillbox::ui {

// A font of `size` points of a 13-point body text, scaled to the user's own
// body size.
QFont scaled(const QFont& base, double size, bool bold);

} // namespace quillbox::ui
