#include "desk/rendered_text.h"

#include "exchange/words.h"
#include "storage/child.h"
#include "storage/progress.h"

#include <charconv>
#include <chrono>
#include <exception>

namespace quillbox {

namespace {

// One document's whole reading, however many pages it has.
constexpr std::chrono::seconds timeLimit{20};
// The most text read of one document (the words keep no more).
constexpr std::size_t mostText = std::size_t{4} << 20;

// A line of decimal numbers after `word`, exactly.
std::optional<std::vector<std::int64_t>> numbers(std::string_view line, std::string_view word,
                                                 std::size_t count) {
    if (line.substr(0, word.size()) != word) {
        return std::nullopt;
    }
    line.remove_prefix(word.size());
    std::vector<std::int64_t> values;
    while (values.size() < count) {
        if (line.empty() || line[0] != ' ') {
            return std::nullopt;
        }
        line.remove_prefix(1);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || end == line.data() || value < 0) {
            return std::nullopt;
        }
        values.push_back(value);
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    if (!line.empty()) {
        return std::nullopt;
    }
    return values;
}

std::string pdfText(const std::filesystem::path& renderer, std::string_view bytes,
                    Progress& stop) {
    const Fd content = memoryCopy(bytes);
    Child child(renderer, {"pdf"}, content.get(), timeLimit, &stop);
    const auto head = child.line();
    const auto counts = head ? numbers(*head, "pages", 2) : std::nullopt;
    if (!counts) {
        return {};
    }
    const std::int64_t pages = (*counts)[0];
    for (std::int64_t i = 0; i < (*counts)[1]; ++i) {
        if (!child.line()) {
            return {};
        }
    }
    std::string all;
    for (std::int64_t page = 0; page < pages && all.size() < mostText; ++page) {
        const std::string index = std::to_string(page);
        if (!child.send("text " + index + '\n')) {
            break;
        }
        const auto answer = child.line();
        const auto size = answer ? numbers(*answer, "text " + index, 1) : std::nullopt;
        if (!size || std::size_t((*size)[0]) > mostText) {
            break;
        }
        const auto words = child.bytes(std::size_t((*size)[0]));
        if (!words) {
            break;
        }
        all += *words;
        all += '\n';
    }
    return all;
}

} // namespace

RenderedText::RenderedText(std::filesystem::path renderer)
    : renderer_(std::move(renderer)) {}

std::string RenderedText::text(std::string_view bytes, std::string_view extension,
                               Progress& stop) {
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
