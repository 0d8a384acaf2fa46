#pragma once

#include <Qt>

namespace quillbox::ui {

// The window flags of every dialog: a title and a close button, never
// minimise or maximise.
inline Qt::WindowFlags dialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

} // namespace quillbox::ui
