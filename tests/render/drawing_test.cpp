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

// The first page of a document of `kind` holding `bytes`, `width` pixels
// wide, as the renderer answers it; nothing when it did not answer with one.
std::optional<Page> firstPage(const std::string& bytes, const char* kind = "text",
                              int width = 612) {
    Scratch scratch;
    std::ofstream(scratch / "document", std::ios::binary) << bytes;
    const int fd = ::open((scratch / "document").c_str(), O_RDONLY);
    const render::Ended ended = render::run(
        QUILLBOX_RENDERER, {kind}, [fd] { fd == 3 ? ::fcntl(fd, F_SETFD, 0) : ::dup2(fd, 3); },
        "page 0 " + std::to_string(width) + "\n");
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
    double points[2] = {};
    int index = -1;
    Page page;
    answer >> points[0] >> points[1] >> word >> index >> page.width >> page.height;
    answer.get();
    if (word != "image" || index != 0 || page.width != width) {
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

// A photographed receipt drawn wide: the toolkit scales it on a worker thread
// per processor, all within the renderer's address-space limit.
TEST(ConfinedRenderer, DrawsALargeImageWide) {
    constexpr int side = 4000;
    std::string image = "P6\n" + std::to_string(side) + ' ' + std::to_string(side) + "\n255\n";
    image.reserve(image.size() + std::size_t(side) * side * 3);
    for (int i = 0; i < side * side * 3; ++i) {
        image += char(i * 7);
    }
    const std::optional<Page> page = firstPage(image, "image", 3000);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->height, 3000);
}

} // namespace
} // namespace quillbox::testing::drawing_test
