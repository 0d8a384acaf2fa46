/*
 * Checks the Unicode text helpers with tables of inputs and expected results, where the inputs are
 * chosen at the edges: combining marks, joined emoji, bytes that are not UTF-8, and names with odd
 * dots. The helpers are called on plain strings and the cases do not depend on each other.
 */
#include "model/text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillbox::text_test {
namespace {

// Only the ends are trimmed, so the two spaces inside "A  b" stay, and a text of nothing but white
// space becomes empty. A byte that is not valid UTF-8 is kept, and the spaces around it still go.
TEST(Text, TrimsUnicodeWhiteSpace) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"  Acme  ", "Acme"},
        {"\n\tAcme\r\n", "Acme"},
        {"\u00a0\u2003Acme\u3000\u2028", "Acme"},
        {"A  b", "A  b"},
        {"   ", ""},
        {"", ""},
        {"\u200bAcme", "\u200bAcme"}, // a zero-width space is not white space
        {" \xFF ", "\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::trim(c.in), c.out);
    }
}

// The count is of grapheme clusters, not bytes or code points: CR LF is one, and four regional
// indicators pair up into two flags.
TEST(Text, CountsUserPerceivedCharacters) {
    struct Case {
        std::string in;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\r\nb", 3},
        {"e\u0301", 1},
        {"\U0001F44D\U0001F3FD", 1},                     // thumbs up with a skin tone
        {"\U0001F469\u200D\U0001F4BB", 1},               // a joined emoji
        {"\U0001F1FA\U0001F1F8\U0001F1E9\U0001F1EA", 2}, // two flags
        {"Caf\u00e9 \u6771\u4eac", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::graphemes(c.in), c.count);
    }
}

TEST(Text, AnswersUnicodeQuestions) {
    EXPECT_FALSE(text::hasControlOrFormat("Austin, TX \u00e9\u6771"));
    // The length is given for the text with a NUL because a plain literal would end at that byte
    // and lose the control character under test.
    const std::string controls[] = {"a\tb",     "a\nb",    std::string("a\0b", 3),
                                    "a\x7f",    "a\u0085", "a\u200bb",
                                    "a\u200db", "\ufeffa", "a\u202eb"};
    for (const auto& bad : controls) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(text::hasControlOrFormat(bad));
    }

    EXPECT_TRUE(text::canonicallyEqual("Caf\u00e9", "Cafe\u0301"));
    EXPECT_TRUE(text::canonicallyEqual("\u212b", "\u00c5")); // Angstrom sign and A with ring
    EXPECT_FALSE(text::canonicallyEqual("Caf\u00e9", "Cafe"));
    EXPECT_FALSE(text::canonicallyEqual("ﬁ", "fi")); // only compatibility-equal
    EXPECT_FALSE(text::canonicallyEqual("a", "A"));

    EXPECT_EQ(text::fold("Harbor CAF\u00c9"), "harbor caf\u00e9");
    EXPECT_EQ(text::fold("STRASSE Stra\u00dfe"), "strasse strasse");
    EXPECT_EQ(text::fold("\u0391\u0392\u0393"), "\u03b1\u03b2\u03b3");
    // Unlike fold, which turns a sharp s into "ss" for comparing, lower is checked here on case
    // alone.
    EXPECT_EQ(text::lower("Statement.PDF"), "statement.pdf");
    EXPECT_EQ(text::lower("\u00c9T\u00c9.JPG"), "\u00e9t\u00e9.jpg");
    EXPECT_EQ(text::lower("\u0130"), "i\u0307"); // root locale, not Turkish
}

// Each ill-formed part becomes one U+FFFD. E2 82 is the start of a real sequence, so the two bytes
// give one mark; C0 can start nothing, so C0 AF gives two. Repaired text must always pass
// validUtf8.
TEST(Text, TellsAndRepairsUtf8) {
    struct Case {
        std::string in;
        bool valid;
        std::string repaired;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"Caf\u00e9 \U0001F600", true, "Caf\u00e9 \U0001F600"},
        {"a\xFFz", false, "a\uFFFDz"},
        {"\xC3", false, "\uFFFD"},
        {"\xC0\xAF", false, "\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82z", false, "\uFFFDz"},                         // a cut sequence is one subpart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::validUtf8(c.in), c.valid);
        EXPECT_EQ(text::toValidUtf8(c.in), c.repaired);
        EXPECT_TRUE(text::validUtf8(text::toValidUtf8(c.in)));
    }
}

// The last dot splits the name, unless it is the first or last character; then the extension is
// empty and the whole name is the stem. So "a.b.c" gives "c" and "a.b", while ".pdf" has no
// extension.
TEST(Text, SplitsFileNames) {
    struct Case {
        const char* name;
        const char* extension;
        const char* stem;
    };
    const Case cases[] = {
        {"report.pdf", "pdf", "report"},
        {"a.b.c", "c", "a.b"},
        {"Scan.PDF", "PDF", "Scan"},
        {"README", "", "README"},
        {".pdf", "", ".pdf"},
        {"name.", "", "name."},
        {".config.txt", "txt", ".config"},
        {"", "", ""},
        {"..", "", ".."},
        {"caf\u00e9.jpeg", "jpeg", "caf\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::extension(c.name), c.extension);
        EXPECT_EQ(text::stem(c.name), c.stem);
    }
}

} // namespace
} // namespace quillbox::text_test
