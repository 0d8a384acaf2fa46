#pragma once

#include <QEvent>
#include <QMouseEvent>

#include <vector>

namespace quillbox::ui {

// How a delegate's painted buttons take the mouse: a left press, release or
// double click on one of `buttons` (each with a `rect` in view coordinates)
// is taken, so the view neither selects nor edits the row, and the release
// is passed to `released`. Returns whether the event was taken.
template <typename Button, typename Released>
bool clickButtons(QEvent* event, const std::vector<Button>& buttons, Released released) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    for (const Button& button : buttons) {
        if (button.rect.contains(mouse->position().toPoint())) {
            if (type == QEvent::MouseButtonRelease) {
                released(button);
            }
            return true;
        }
    }
    return false;
}

} // namespace quillbox::ui
