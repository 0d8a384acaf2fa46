#pragma once

#include "desk/words.h"

#include <filesystem>

namespace quillbox {

// Reads a PDF's words through the page renderer, a limited process of its
// own per document: page by page, killed when it fails, when it takes longer
// than a document may, or at a stop. Text and CSV files are read as plain
// text. A document that cannot be read has no words.
class RenderedText final : public TextReader {
public:
    explicit RenderedText(std::filesystem::path renderer);
    std::string text(std::string_view bytes, std::string_view extension, Progress& stop) override;

private:
    std::filesystem::path renderer_;
};

} // namespace quillbox
