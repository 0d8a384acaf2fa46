#include "model/codec.h"
#include "model/problem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

// A business with many records is written in pieces; these tests hold the
// joined text to the text of the same records written one by one.
namespace quillbox::large_codec_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::size_t many = 99'999;

// Varied records: escapes, texts of several lengths and scripts, and instants.
Firm large() {
    static const char* const titles[] = {"Invoice",   "Café Müller",    "東京 rent",
                                         "a/b \"c\"", "Tab\tand\nline", "x"};
    Firm firm;
    firm.id = *Uuid::parse("8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D");
    firm.name = "Harbor Bakery & Café";
    firm.structure = Structure::singleMemberLlc;
    firm.location = "Portland, ME";
    firm.records.reserve(many);
    for (std::size_t i = 0; i < many; ++i) {
        Record record;
        record.id = Uuid::random();
        record.title = std::string(titles[i % std::size(titles)]) + " " + std::to_string(i);
        record.category = Category::receipts;
        record.year = 2000 + static_cast<std::int64_t>(i % 27);
        record.note = std::string(i % 41, i % 2 == 0 ? 'n' : '/');
        record.mode = i % 3 == 0 ? Mode::record : Mode::expense;
        record.cents = static_cast<std::int64_t>(i * 37);
        if (i % 4 != 0) {
            record.posted = 700'000'000.0 + static_cast<double>(i) / 7.0;
        }
        record.archived = i % 5 == 0;
        firm.records.push_back(std::move(record));
    }
    firm.steps.push_back(Step{.title = "File", .due = 760'000'000.5});
    return firm;
}

// The text between "records":[ and ],"steps" of a business's text.
std::string recordsOf(const std::string& text) {
    const std::string open = "\"records\":[";
    const std::size_t from = text.find(open) + open.size();
    return text.substr(from, text.find("],\"steps\"") - from);
}

// The records text of `one` holding only `record`.
std::string alone(Firm& one, const Record& record) {
    one.records = {record};
    return recordsOf(codec::encode(one));
}

TEST(LargeCodec, PiecesJoinToTheTextOfEveryRecordInOrder) {
    const Firm firm = large();
    Firm empty = firm;
    empty.records.clear();
    std::string expected = codec::encode(empty);
    std::string records;
    Firm one = empty;
    for (std::size_t i = 0; i < firm.records.size(); ++i) {
        if (i > 0) {
            records += ',';
        }
        records += alone(one, firm.records[i]);
    }
    expected.insert(expected.find("\"records\":[") + 11, records);
    EXPECT_EQ(codec::encode(firm), expected);
    EXPECT_EQ(codec::encode(std::vector<Firm>{firm, empty}),
              "[" + expected + "," + codec::encode(empty) + "]");
}

// The records text of a business of 80,000 plain records (four pieces) in
// which the records of the chosen quarters have titles made only of escapes,
// six times what the pieces were reckoned to need: those pieces outgrow their
// stretches of the text, wherever they are, but not the text as a whole.
TEST(LargeCodec, PiecesThatOutgrowTheirStretchJoinWhole) {
    constexpr std::size_t count = 80'000;
    constexpr std::size_t quarter = count / 4;
    Firm plain = large();
    plain.records.resize(count);
    for (Record& record : plain.records) {
        record.title = "Invoice";
        record.note = "Paid in full";
    }
    Firm shell = plain;
    shell.records.clear();
    const std::vector<std::vector<std::size_t>> cases = {{0}, {1}, {3}, {0, 2}};
    for (const auto& heavy : cases) {
        SCOPED_TRACE(::testing::PrintToString(heavy));
        Firm firm = plain;
        for (const std::size_t q : heavy) {
            for (std::size_t i = q * quarter; i < (q + 1) * quarter; ++i) {
                firm.records[i].title = std::string(40, '\x01');
            }
        }
        // Each quarter alone is one piece, written by one writer from start to end.
        std::string records;
        for (std::size_t q = 0; q < 4; ++q) {
            Firm part = shell;
            part.records.assign(firm.records.begin() + static_cast<std::ptrdiff_t>(q * quarter),
                                firm.records.begin() +
                                    static_cast<std::ptrdiff_t>((q + 1) * quarter));
            records += (q > 0 ? "," : "") + recordsOf(codec::encode(part));
        }
        EXPECT_TRUE(recordsOf(codec::encode(firm)) == records)
            << "the pieces differ from the quarters alone";
    }
}

// The memory of an earlier text, smaller, larger or far larger than the next
// one needs, gives the same text as fresh memory (two pieces).
TEST(LargeCodec, TheMemoryOfAnEarlierTextWritesTheSameText) {
    Firm firm = large();
    firm.records.resize(40'000);
    const std::vector<codec::Part> parts = {{&firm}};
    const std::string fresh = codec::encode(parts);
    std::string small = "x";
    std::string larger(fresh.size() + 7, 'z');
    std::string far(3 * fresh.size() + (std::size_t{2} << 20), 'z');
    std::string again = codec::encode(parts);
    for (std::string* buffer : {&small, &larger, &far, &again}) {
        EXPECT_TRUE(codec::encode(parts, std::move(*buffer)) == fresh);
    }
}

TEST(LargeCodec, TheFirstFaultInTheTextIsRaised) {
    const std::string text = "A text is not valid UTF-8, so nothing was saved.";
    const std::string date = "A date is not a valid point in time, so nothing was saved.";
    auto badText = [](std::size_t at) { return [at](Firm& f) { f.records[at].note = "ok\xC3"; }; };
    auto badDate = [](std::size_t at) { return [at](Firm& f) { f.records[at].posted = NAN; }; };
    struct Case {
        const char* name;
        std::function<void(Firm&)> first;
        std::function<void(Firm&)> second;
        const std::string& message;
    };
    const Case cases[] = {
        {"text in the first piece, date in the last", badText(10), badDate(many - 1), text},
        {"date in the first piece, text in the last", badDate(10), badText(many - 1), date},
        {"text in the second piece, date in the third", badText(30'000), badDate(60'000), text},
        {"date in the second piece, text in the fourth", badDate(30'000), badText(90'000), date},
        {"text at the very end of the first piece, date next", badText(many / 4 - 1),
         badDate(many / 4 + 1), text},
        {"text and date in one later piece", badText(80'000), badDate(80'001), text},
        {"the business's own name, date in a later piece", [](Firm& f) { f.name = "Caf\xC3"; },
         badDate(50'000), text},
        {"text in the last piece, task date after the records", badText(many - 1),
         [](Firm& f) { f.steps[0].due = INFINITY; }, text},
    };
    Firm firm = large();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm spoiled = firm;
        c.first(spoiled);
        c.second(spoiled);
        EXPECT_THAT([&] { codec::encode(spoiled); }, ThrowsMessage<Problem>(StrEq(c.message)));
        EXPECT_THAT([&] { codec::encode(std::vector<Firm>{spoiled}); },
                    ThrowsMessage<Problem>(StrEq(c.message)));
    }
}

} // namespace
} // namespace quillbox::large_codec_test
