#include "desk/rendered_text.h"

#include "exchange/words.h"
#include "storage/child.h"
#include "storage/progress.h"

#include <chrono>
#include <exception>

namespace quillbox {

namespace {

// One document's whole reading, however many pages it has.
constexpr std::chrono::seconds timeLimit{20};
// The most text read of one document (the words keep no more).
constexpr std::size_t mostText = std::size_t{4} << 20;

std::string pdfText(const std::filesystem::path& renderer, std::string_view bytes, Progress& stop) {
    const Fd content = memoryCopy(bytes);
    Child child(renderer, {"words"}, content.get(), timeLimit, &stop);
    // The renderer ends its answer at the limit, after a page's line break.
    return child.all(mostText + 1).value_or(std::string());
}

} // namespace

RenderedText::RenderedText(std::filesystem::path renderer)
    : renderer_(std::move(renderer)) {}

std::string RenderedText::text(std::string_view bytes, std::string_view extension, Progress& stop) {
    if (extension != "pdf") {
        return words::plainText(bytes);
    }
    try {
        return pdfText(renderer_, bytes, stop);
    } catch (const std::exception&) {
        // Stopped, or the renderer could not be started: no words.
        return {};
    }
}

} // namespace quillbox
