#pragma once

#include <functional>

class QWidget;

// What the desktop changes while the program runs (its theme's palette, its
// font), followed by what the screens computed from them: each function is
// called once at once and again after every such change, for as long as its
// widget lives. Queued, so that it runs after every widget has taken the
// change.
namespace quillbox::ui {

// The `first` followers run before the others: the window's, whose style
// sheet sets the palette and the font of every widget under it.
enum class FollowOrder { first, after };

// After every change of the application's palette.
void followPalette(QWidget* widget, std::function<void()> apply,
                   FollowOrder order = FollowOrder::after);

// After every change of `widget`'s own colours (its palette set, or taken
// from its parent), which `apply` must not change.
void followColours(QWidget* widget, std::function<void()> apply);

// After every change of the application's font.
void followFont(QWidget* widget, std::function<void()> apply,
                FollowOrder order = FollowOrder::after);

} // namespace quillbox::ui
