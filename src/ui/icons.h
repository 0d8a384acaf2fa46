#pragma once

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

} // namespace quillbox::ui
