#pragma once

#include "desk/words.h"

namespace quillbox::ui {

// Reads a PDF's text with QtPdf, page by page, and text and CSV files as
// plain text. A PDF that cannot be opened gives no text.
class PdfText final : public TextReader {
public:
    std::string text(std::string_view bytes, std::string_view extension) override;
};

} // namespace quillbox::ui
