#pragma once

#include <QColor>
#include <QIcon>

#include <span>
#include <string_view>

namespace quillbox::ui {

// One symbol name of the screens and the freedesktop icon name that stands for
// it in the user's theme (empty where the theme has no fitting name). The
// built-in fallback of each symbol is the resource ":/quillbox/icons/<symbol>.svg".
struct IconName {
    std::string_view symbol;
    std::string_view theme;
};

// Every symbol the screens use, with its theme name.
std::span<const IconName> iconNames();

// The icon for one of the screens' symbol names ("doc.fill", "note.text",
// "circle", "checkmark.circle.fill", "repeat", "minus.circle", "folder",
// "checklist", "shippingbox", "archivebox", "square.grid.2x2", "lock",
// "lock.shield", "books.vertical.fill", "folder.badge.plus",
// "exclamationmark.triangle.fill"). The user's
// freedesktop theme wins; a built-in fallback covers bare sessions. Tinted to
// the palette's text colour, or to `tint` when given.
QIcon icon(std::string_view symbol, const QColor& tint = QColor());

} // namespace quillbox::ui
