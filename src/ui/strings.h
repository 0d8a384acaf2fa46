#pragma once

#include <QString>

#include <string>
#include <string_view>

// The core's UTF-8 texts as Qt's and back.
namespace quillbox::ui {

QString qs(std::string_view utf8);
std::string str(const QString& text);

} // namespace quillbox::ui
