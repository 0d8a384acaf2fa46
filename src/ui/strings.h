#pragma once

#include <QString>

#include <string>
#include <string_view>

// The core's UTF-8 texts as Qt's and back.
namespace quillbox::ui {

QString qs(std::string_view utf8);
// A text of the core marked QB_SENTENCE("Core", …) (a category, a
// structure, a treatment), in the program's language; any other text as it is.
QString said(std::string_view utf8);
std::string str(const QString& text);

} // namespace quillbox::ui
