// The page renderer draws under its confinement: a text document comes out
// in the fixed font, and letters that font lacks in a fallback font, which
// is opened only when the page needs it, after the sandbox is in force.
#include "child.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace quillbox::testing::drawing_test {
namespace {

using support::Scratch;

struct Page {
    int width = 0;
    int height = 0;
    std::string pixels; // ARGB32, premultiplied, in the machine's byte order
};

// The first page of a text document holding `text`, 612 pixels wide, as the
// renderer answers it; nothing when it did not answer with a page.
std::optional<Page> firstPage(const std::string& text) {
    Scratch scratch;
    std::ofstream(scratch / "notes.txt") << text;
    const int fd = ::open((scratch / "notes.txt").c_str(), O_RDONLY);
    const render::Ended ended = render::run(
        QUILLBOX_RENDERER, {"text"}, [fd] { fd == 3 ? ::fcntl(fd, F_SETFD, 0) : ::dup2(fd, 3); },
        "page 0 612\n");
    ::close(fd);
    std::istringstream answer(ended.output);
    std::string word;
    int pages = 0;
    int sizes = 0;
    answer >> word >> pages >> sizes;
    if (word != "pages" || pages != 1 || sizes != 1) {
        ADD_FAILURE() << "the renderer answered: " << ended.output.substr(0, 200);
        return {};
    }
    double width = 0;
    double height = 0;
    int index = -1;
    Page page;
    answer >> width >> height >> word >> index >> page.width >> page.height;
    answer.get();
    if (word != "image" || index != 0 || page.width != 612) {
        ADD_FAILURE() << "no page image: " << ended.output.substr(0, 200);
        return {};
    }
    page.pixels.resize(std::size_t(page.width) * std::size_t(page.height) * 4);
    answer.read(page.pixels.data(), std::streamsize(page.pixels.size()));
    if (answer.gcount() != std::streamsize(page.pixels.size())) {
        ADD_FAILURE() << "the page image ends early";
        return {};
    }
    return page;
}

// Pixels darker than middle grey: the text drawn on the white page.
int ink(const Page& page) {
    int dark = 0;
    for (std::size_t at = 0; at + 4 <= page.pixels.size(); at += 4) {
        const auto* pixel = reinterpret_cast<const unsigned char*>(page.pixels.data() + at);
        dark += pixel[0] + pixel[1] + pixel[2] < 3 * 128;
    }
    return dark;
}

TEST(ConfinedRenderer, DrawsTextInItsOwnAndInFallbackFonts) {
    const std::optional<Page> latin = firstPage("Rent paid for March\n");
    ASSERT_TRUE(latin);
    EXPECT_GT(ink(*latin), 50);
    // Hebrew letters are not in the fixed font; private-use characters are in
    // no font, so their page shows the fixed font's empty boxes, which is what
    // the Hebrew page would show had its fallback font stayed closed.
    const std::optional<Page> hebrew = firstPage("\u05e9\u05dc\u05d5\u05dd\n");
    const std::optional<Page> boxes = firstPage("\ue000\ue001\ue002\ue003\n");
    ASSERT_TRUE(hebrew && boxes);
    EXPECT_GT(ink(*hebrew), 20);
    EXPECT_TRUE(hebrew->pixels != boxes->pixels) << "the Hebrew letters came out as empty boxes";
}

} // namespace
} // namespace quillbox::testing::drawing_test
