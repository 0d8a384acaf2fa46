/*
 * Holds the fixed word lists and limits of the model to their written values: the tokens of each
 * vocabulary, the terms that also keep unknown texts, the range of amounts, and the accepted
 * document types. The vocabulary checks go from value to token and back, and the document checks
 * compare the user-facing sentences with the type list, so that a change to one without the other
 * fails.
 */
#include "model/amounts.h"
#include "model/documents.h"
#include "model/vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace quillbox::vocabulary_test {
namespace {

// Each vocabulary: every value has exactly one row, tokens are distinct, and
// a token reads back as its value.
template <typename Kind> void expectOneRowEach(std::size_t count) {
    // A wrong count ends only this helper, not the test that calls it, so the remaining
    // vocabularies are still checked.
    const auto values = all<Kind>();
    ASSERT_EQ(values.size(), count);
    std::set<std::string_view> tokens;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The values must run from 0 without gaps, so that a value is also the index of its row.
        EXPECT_EQ(static_cast<std::size_t>(values[i]), i) << "rows in the order of the values";
        EXPECT_TRUE(tokens.insert(token(values[i])).second) << token(values[i]);
        EXPECT_EQ(fromToken<Kind>(token(values[i])), values[i]);
        EXPECT_FALSE(shown(values[i]).empty());
    }
}

TEST(Vocabulary, EveryValueHasOneRow) {
    expectOneRowEach<Mode>(3);
    expectOneRowEach<Category>(10);
    expectOneRowEach<Structure>(7);
}

// The stored tokens are the bytes of every index and backup: they never change.
TEST(Vocabulary, StoredTokensAreTheWrittenOnes) {
    EXPECT_EQ(token(Mode::record), "Record");
    EXPECT_EQ(token(Mode::income), "Income");
    EXPECT_EQ(token(Mode::expense), "Expense");
    EXPECT_EQ(token(Category::taxIds), "Tax IDs & elections");
    EXPECT_EQ(token(Category::bankStatements), "Bank statements");
    EXPECT_EQ(token(Category::returns), "Returns & payments");
    EXPECT_EQ(token(Structure::singleMemberLlc), "Single-member LLC");
    EXPECT_EQ(token(Structure::other), "Other");
    // Reading a token is exact: another case, a trailing space or a part of a token gives no value
    // in any of the three vocabularies.
    for (const char* text : {"record", "Income ", "", "Bank Statements", "LLC"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fromToken<Mode>(text));
        EXPECT_FALSE(fromToken<Category>(text));
        EXPECT_FALSE(fromToken<Structure>(text));
    }
}

// A text that matches a token becomes the value itself and equals a term built from it. Another
// text is kept as written, with no known value, and equals only the same text: "Misc" differs from
// both "misc" and Category::other.
TEST(Vocabulary, ATermIsAKnownValueOrAKeptText) {
    const CategoryTerm known = CategoryTerm::fromToken("Receipts");
    EXPECT_EQ(known.known(), Category::receipts);
    EXPECT_EQ(known, Category::receipts);
    EXPECT_EQ(known, CategoryTerm(Category::receipts));
    EXPECT_EQ(known.token(), "Receipts");

    const CategoryTerm misc = CategoryTerm::fromToken("Misc");
    EXPECT_FALSE(misc.known());
    EXPECT_EQ(misc.token(), "Misc");
    EXPECT_EQ(misc.shown(), "Misc");
    EXPECT_NE(misc, Category::other);
    EXPECT_NE(misc, CategoryTerm::fromToken("misc"));
    EXPECT_EQ(misc, CategoryTerm::fromToken("Misc"));

    // The default is the empty text, as a record read without one holds.
    EXPECT_FALSE(CategoryTerm().known());
    EXPECT_EQ(CategoryTerm().token(), "");
    EXPECT_EQ(StructureTerm::fromToken("LLC").token(), "LLC");
    // Equal terms must hash alike, or a hashed container would miss one built the other way.
    EXPECT_EQ(TermHash()(known), TermHash()(CategoryTerm(Category::receipts)));
}

// Year 0 (Permanent) holds only records kept for reference.
TEST(Vocabulary, APermanentRecordIsARecord) {
    for (const Mode mode : all<Mode>()) {
        SCOPED_TRACE(token(mode));
        EXPECT_EQ(treatmentIn(permanentYear, mode), Mode::record);
        EXPECT_EQ(treatmentIn(2025, mode), mode);
        // Year 1 is the nearest year above the permanent one, and it already keeps the mode as
        // given.
        EXPECT_EQ(treatmentIn(1, mode), mode);
    }
}

TEST(Amounts, TheLimitIsTenDigitsAndTwoDecimals) {
    // Amounts are in cents, so ten digits and two decimals end at 9,999,999,999.99, and the same
    // limit holds below zero.
    EXPECT_EQ(amounts::maxCents, 999'999'999'999);
    EXPECT_EQ(amounts::maxWholeDigits, 10u);
    EXPECT_EQ(amounts::maxDecimals, 2u);
    EXPECT_TRUE(amounts::allowed(amounts::maxCents));
    EXPECT_TRUE(amounts::allowed(-amounts::maxCents));
    EXPECT_TRUE(amounts::allowed(0));
    EXPECT_FALSE(amounts::allowed(amounts::maxCents + 1));
    EXPECT_FALSE(amounts::allowed(-amounts::maxCents - 1));
}

TEST(Documents, AcceptedNamesByTheirExtension) {
    // Only the part after the last dot counts, in either case: "a.tar.gz" is judged by "gz", and
    // ".pdf" has no extension. The last name ends in an accented capital I, not an F.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"scan.pdf", true},      {"SCAN.PDF", true},    {"a.Numbers", true},
                 {"statement.qbo", true}, {"notes", false},      {".pdf", false},
                 {"scan.pdf.", false},    {"a.tar.gz", false},   {"a.zip", false},
                 {"a.pdfx", false},       {"a.numbersx", false}, {"a.PD\xC3\x8F", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(documents::acceptedName(c.name), c.accepted);
    }
    for (const auto type : documents::types) {
        EXPECT_TRUE(documents::acceptedName("scan." + std::string(type))) << type;
        EXPECT_TRUE(documents::acceptedType(type)) << type;
    }
    // A bare type must already be in lower case; only acceptedName ignores case.
    EXPECT_FALSE(documents::acceptedType("PDF"));
}

// The upper-case words of a sentence that name a file type.
std::vector<std::string> namedTypes(std::string_view sentence) {
    // Collects runs of upper-case letters and ends a run at the first other character, so "PDFs"
    // gives "pdf" and the T of "Tax" is too short to count.
    std::vector<std::string> named;
    std::string word;
    const auto flush = [&] {
        if (word.size() >= 3 && word != "USD") {
            std::string lowered;
            for (const char c : word) {
                // The cast matters because std::tolower is undefined for a negative char, which a
                // byte above 127 can be.
                lowered += char(std::tolower(static_cast<unsigned char>(c)));
            }
            named.push_back(lowered);
        }
        word.clear();
    };
    for (const char c : sentence) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            word += c;
        } else {
            if (!std::isalpha(static_cast<unsigned char>(c)) || !word.empty()) {
                flush();
            }
            word.clear();
        }
    }
    // Catches a type that is the last word, with nothing after it to end the run.
    flush();
    return named;
}

// The sentences that name accepted types may name only types of the list.
TEST(Documents, TheSentencesNameOnlyAcceptedTypes) {
    // The exact lists also prove that namedTypes finds something; with empty results the loop
    // below would pass without checking a type.
    EXPECT_EQ(namedTypes(documents::unsupported), (std::vector<std::string>{"pdf", "csv"}));
    EXPECT_EQ(namedTypes(documents::statementNotKept),
              (std::vector<std::string>{"pdf", "csv", "ofx", "qbo"}));
    for (const std::string_view sentence : {documents::unsupported, documents::statementNotKept}) {
        for (const std::string& type : namedTypes(sentence)) {
            EXPECT_TRUE(documents::acceptedType(type)) << type << " in: " << sentence;
        }
    }
}

// Digests are taken from records of whatever year, archived ones included, while a record without
// a document adds none, so the empty digest is never found. A digest added later is found like
// those read from the business.
TEST(Documents, DigestsOfEveryKeptDocument) {
    Firm firm;
    Record entry;
    Record document;
    document.filename = "a.pdf";
    document.hash = std::string(64, 'a');
    Record archived = document;
    archived.hash = std::string(64, 'b');
    archived.archived = true;
    archived.year = 2001;
    firm.records = {entry, document, archived};
    documents::Digests digests(firm);
    EXPECT_TRUE(digests.has(std::string(64, 'a')));
    EXPECT_TRUE(digests.has(std::string(64, 'b')));
    EXPECT_FALSE(digests.has(std::string(64, 'c')));
    EXPECT_FALSE(digests.has("")) << "an entry has no document";
    const std::string added(64, 'c');
    digests.add(added);
    EXPECT_TRUE(digests.has(added));
}

} // namespace
} // namespace quillbox::vocabulary_test
