/*
 * Holds the JSON codec to its stored form from both ends: what it writes is compared byte for byte
 * with fixtures, and what it reads is compared with values built in code. Many reading tests run
 * one text through two readers. decodeFirms takes any valid JSON of the form or throws a sentence
 * that names the fault; decodeWritten may give up, but what it takes has to equal the full
 * reader's result. Texts for the tables of accepted and refused input are assembled from shared
 * key strings by index and without, and padded prepares texts for the direct reader.
 */
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace quillbox::codec_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The parse result is dereferenced unchecked, so only a well-formed id may be passed. Lower case
// is fine: sample uses it for its first record.
Uuid id(const char* text) {
    return *Uuid::parse(text);
}

// The business whose stored form is tests/fixtures/model/business.json.
Firm sample() {
    // Between them the two records and two steps cover set and unset optionals, archived and not,
    // an empty and a filled note, and letters outside ASCII. Several tests compare this business
    // with the fixture, so a value changed here has to change there too.
    Firm firm;
    firm.id = id("8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D");
    firm.name = "Harbor Bakery & Café";
    firm.structure = Structure::singleMemberLlc;
    firm.location = "Portland, ME";
    // The note mixes characters that are escaped on writing (tab, quote, backslash, bell, 0x1F,
    // newline) with two that are written as they are, 0x7F and U+2028.
    firm.records.push_back(Record{
        .id = id("0a1b2c3d-4e5f-4061-8273-8495a6b7c8d9"),
        .title = "Q1/Q2 bank statement",
        .category = Category::bankStatements,
        .year = 2025,
        .note = "Tab\there, \"quoted\" \\ back, bell \a, unit \x1f, del \x7f, sep \u2028 end\n",
        .mode = Mode::record,
        .cents = 0,
        .filename = "Statement.PDF",
        .hash = "",
        .posted = std::nullopt,
        .statement = std::nullopt,
    });
    // Thirty-two rounds of two characters give a hash of 64.
    for (int i = 0; i < 32; ++i) {
        firm.records.back().hash += "ab";
    }
    firm.records.push_back(Record{.id = id("1B2C3D4E-5F60-4172-9384-95A6B7C8D9EA"),
                                  .title = "Catering — Müller",
                                  .category = Category::invoices,
                                  .year = 2025,
                                  .note = "",
                                  .mode = Mode::income,
                                  .cents = 125000,
                                  .filename = "",
                                  .hash = "",
                                  .archived = true,
                                  .posted = 766382400.25,
                                  .statement = std::nullopt});
    firm.steps.push_back(Step{.id = id("2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB"),
                              .title = "File Q1 estimate",
                              .due = 766382400,
                              .repeatYearly = true});
    firm.steps.push_back(Step{.id = id("3D4E5F60-7182-4394-B5A6-B7C8D9EAFB0C"),
                              .title = "Renew permit",
                              .due = {},
                              .done = true});
    return firm;
}

// `text` with the spare capacity the direct reader needs.
std::string padded(std::string_view text) {
    std::string out;
    // Reserving first matters: the append then fits in the room already there, and the padding
    // bytes stay spare behind the text.
    out.reserve(text.size() + codec::padding);
    out.append(text);
    return out;
}

std::string fixture(const std::string& name) {
    // Binary mode keeps line ends as they are on every platform. A file that cannot be opened
    // gives an empty string and no error, which is what the checks that the expected text is not
    // empty catch.
    std::ifstream in(std::string(QUILLBOX_FIXTURES) + "/model/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Codec, WritesTheStoredFormByteForByte) {
    const std::string expected = fixture("business.json");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(codec::encode(sample()), expected);
    // A list is the single forms joined by a comma inside brackets, with no spaces, so two copies
    // of the fixture make the expected text.
    EXPECT_EQ(codec::encode(std::vector<Firm>{sample(), sample()}),
              "[" + expected + "," + expected + "]");
    EXPECT_EQ(codec::encode(std::vector<Firm>{}), "[]");
}

TEST(Codec, ReadsBackWhatItWrites) {
    const Firm firm = sample();
    EXPECT_EQ(codec::decodeFirm(codec::encode(firm), "Business.json"), firm);
    const std::vector<Firm> firms = codec::decodeFirms(
        codec::encode(std::vector<Firm>{firm, Firm::init("B", Structure::other, "")}),
        "library.json");
    ASSERT_EQ(firms.size(), 2u);
    EXPECT_EQ(firms[0], firm);
    // The eleven steps were put there by Firm::init, not by this test, and have to survive the
    // trip as well.
    EXPECT_EQ(firms[1].steps.size(), 11u);
}

// The statement an entry came from and the remembered categories are
// written only when set: a business without them is stored byte for byte as
// before they existed, and one with them reads back whole through both readers.
TEST(Codec, TheStatementAndRememberedKeysAppearOnlyWhenSet) {
    const std::string before = fixture("business.json");
    const Firm old = codec::decodeFirm(before, "Business.json");
    EXPECT_FALSE(old.remembered);
    for (const Record& record : old.records) {
        EXPECT_FALSE(record.statement);
    }
    EXPECT_EQ(codec::encode(old), before);

    Firm firm = sample();
    firm.records[1].statement = firm.records[0].id;
    firm.remembered = std::vector<Choice>{{"sq blue bottle", Mode::expense, Category::receipts},
                                          {"stripe payout", Mode::income, Category::invoices}};
    // Setting both optional fields changes the stored form, so a second fixture holds the expected
    // text. Both readers then have to give the same business back: decodeFirm from the bare
    // object, decodeWritten from the same text inside a list's brackets.
    const std::string expected = fixture("business-from-statement.json");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(codec::encode(firm), expected);
    EXPECT_EQ(codec::decodeFirm(expected, "Business.json"), firm);
    const auto direct = codec::decodeWritten(padded("[" + expected + "]"), nullptr);
    ASSERT_TRUE(direct);
    EXPECT_EQ(*direct, std::vector<Firm>{firm});
    // An empty list that was saved stays a list.
    firm.remembered->clear();
    EXPECT_EQ(codec::decodeFirm(codec::encode(firm), "Business.json"), firm);
}

TEST(Codec, InstantsReadBackAsTheSameDouble) {
    // These sit at the edges of number formatting. 5e-324 is the smallest positive double;
    // 9.2233720368547758e18 is 2^63 and 1.8446744073709552e19 is 2^64, each one past the end of a
    // 64-bit integer range; 12345678901234567.0 lies above 2^53, where not every integer has a
    // double of its own. Each has to come back exactly, not merely close.
    const double values[] = {0.0,
                             -1.5,
                             0.1,
                             766382400.123456789,
                             -63113904000.0,
                             1e21,
                             1e300,
                             5e-324,
                             1.8446744073709552e19,
                             9.2233720368547758e18,
                             12345678901234567.0,
                             -0.0};
    for (const double value : values) {
        SCOPED_TRACE(value);
        Firm firm = Firm::init("A", Structure::other, "");
        firm.steps[0].due = value;
        const std::string json = codec::encode(firm);
        const Firm back = codec::decodeFirm(json, "Business.json");
        ASSERT_TRUE(back.steps[0].due);
        EXPECT_EQ(*back.steps[0].due, value);
        // 0.0 and -0.0 compare equal, so the line above cannot tell them apart; the sign bit can.
        EXPECT_EQ(std::signbit(*back.steps[0].due), std::signbit(value));
    }
}

TEST(Codec, EscapesOnlyWhatMustBe) {
    struct Case {
        std::string title;
        std::string written;
    };
    const Case cases[] = {
        {"Statements 2024/2025", R"("Statements 2024\/2025")"},
        {"0123456789abcde\"", R"("0123456789abcde\"")"},
        {"0123456789abcdef\\", R"("0123456789abcdef\\")"},
        {"0123456789\x1f", R"("0123456789\u001f")"},
        {"\b\f\n\r\t\v", R"("\b\f\n\r\t\u000b")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x7f \u2028 \u2029 \u00e9 \U0001F600 <>&'",
         "\"\x7f \u2028 \u2029 \u00e9 \U0001F600 <>&'\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Firm firm = Firm::init("A", Structure::other, "");
        firm.steps[0].title = c.title;
        const std::string json = codec::encode(firm);
        // The search takes in the key before and the comma after, so a right escape with stray
        // bytes around it fails too.
        EXPECT_NE(json.find("\"title\":" + c.written + ","), std::string::npos) << json;
        EXPECT_EQ(codec::decodeFirm(json, "Business.json").steps[0].title, c.title);
    }
}

// A text as JSON, one byte at a time: the plain form the writer must match.
std::string escapedByteByByte(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

TEST(Codec, EscapesEveryByteAtEveryPosition) {
    Firm firm;
    firm.id = id("8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D");
    const std::string blank = codec::encode(firm);
    // The key with its quotes and colon is seven characters, so this is the opening quote of the
    // empty name, and at + 2 below steps over both quotes. The text before and after them stays
    // fixed, so only the name varies from one check to the next.
    const std::size_t at = blank.find(R"("name":"")") + 7;
    ASSERT_LT(at, blank.size());
    int faults = 0;
    // With 'a' as filler the tested byte stands among plain text. With a quote as filler its
    // neighbours are escaped too, so the written name is about twice as long as the name itself.
    for (const char filler : {'a', '"'}) {
        // Every position in every size up to 48 is tried, so a writer that handles several bytes
        // at a time is tested at the edges of its blocks and in the leftover bytes. The limit of
        // five faults is looked at between sizes only: the size under way still runs to its end.
        for (std::size_t size = 1; size <= 48 && faults < 5; ++size) {
            for (std::size_t position = 0; position < size; ++position) {
                for (unsigned byte = 0; byte < 256; ++byte) {
                    firm.name.assign(size, filler);
                    firm.name[position] = static_cast<char>(byte);
                    if (byte >= 0x80) {
                        // A lone byte above ASCII is never UTF-8, wherever it
                        // is: a few such bytes show that every position is seen.
                        if (filler == 'a' && (byte == 0x80 || byte == 0xC3 || byte == 0xFF)) {
                            // 0x80 is a continuation byte with no lead, 0xC3 is a lead byte
                            // followed by filler or by the end, and 0xFF occurs nowhere in UTF-8.
                            EXPECT_THROW(codec::encode(firm), Problem);
                        }
                        continue;
                    }
                    const std::string expected =
                        blank.substr(0, at) + escapedByteByByte(firm.name) + blank.substr(at + 2);
                    const std::string written = codec::encode(firm);
                    // The loops compare 301,056 texts (1,176 pairs of size and position, 128
                    // bytes, two fillers). The branch reports a mismatch and also counts it, which
                    // is what lets the loop over sizes stop early.
                    if (written != expected) {
                        ADD_FAILURE() << "byte " << byte << " at " << position << " of " << size
                                      << ": " << written;
                        ++faults;
                    }
                }
            }
        }
    }
    firm.name.clear();
    // Clearing the name restores the starting business, so its text has to equal the first one
    // again: the encoder carries nothing over from the texts written in between.
    EXPECT_EQ(codec::encode(firm), blank);
    EXPECT_NE(blank.find(escapedByteByByte("") + ",\"structure\""), std::string::npos);
}

TEST(Codec, RefusesWhatItCannotWriteTruly) {
    struct Case {
        const char* name;
        std::function<void(Firm&)> spoil;
        const char* message;
    };
    // Each row spoils one field of a fresh sample. The note holds the surrogate U+D800 spelled in
    // three bytes, which UTF-8 forbids; the location ends in the first two bytes of a three-byte
    // sequence. The runs of 8 and 16 good bytes in front make sure that a plain beginning does not
    // end the checking. NAN and INFINITY have no spelling in JSON.
    const Case cases[] = {
        {"bad name", [](Firm& f) { f.name = "Caf\xC3"; },
         "A text is not valid UTF-8, so nothing was saved."},
        {"bad note", [](Firm& f) { f.records[0].note = "\xED\xA0\x80"; },
         "A text is not valid UTF-8, so nothing was saved."},
        {"bad byte after eight good ones", [](Firm& f) { f.steps[1].title = "abcdefgh\xFF"; },
         "A text is not valid UTF-8, so nothing was saved."},
        {"cut sequence at the end", [](Firm& f) { f.location = "0123456789abcdef\xE2\x82"; },
         "A text is not valid UTF-8, so nothing was saved."},
        {"not a number", [](Firm& f) { f.steps[0].due = NAN; },
         "A date is not a valid point in time, so nothing was saved."},
        {"infinite", [](Firm& f) { f.records[1].posted = INFINITY; },
         "A date is not a valid point in time, so nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = sample();
        c.spoil(firm);
        EXPECT_THAT([&] { codec::encode(firm); }, ThrowsMessage<Problem>(StrEq(c.message)));
    }
}

// These are the members of a valid object without its braces, so a test can cut a key out or add
// one after a comma. The full reader lets the last of repeated keys win, so adding a known key
// again is also how a test changes its value.
const std::string firmKeys = R"("id":"8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D","name":"A",)"
                             R"("structure":"Other","location":"")";
const std::string record =
    R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9","title":"R","category":"Receipts","year":2025,)"
    R"("note":"","mode":"Expense","cents":100,"filename":"","hash":"","archived":false)";
const std::string step =
    R"("id":"2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB","title":"T","repeatYearly":false,"done":false)";

// An index of one business with one record and one task, made of the members
// of each object.
std::string index(const std::string& recordKeys, const std::string& stepKeys = step,
                  const std::string& businessKeys = firmKeys) {
    // The order of the keys is the one the writer uses, and no spaces are added, so the text can
    // be compared directly with what encode gives for the same business.
    return "[{" + businessKeys + ",\"records\":[{" + recordKeys + "}],\"steps\":[{" + stepKeys +
           "}],\"version\":1}]";
}

std::string without(std::string text, const std::string& part) {
    // The part has to occur in the text: otherwise find returns npos and erase throws
    // std::out_of_range. Only the first occurrence is removed.
    return text.erase(text.find(part), part.size());
}

// `depth` objects, each the value of the one around it.
std::string deepObjects(std::size_t depth) {
    // A depth of 2 gives {"a":{"a":1}}. The closing braces are added in one go, as many as there
    // were openings.
    std::string text;
    for (std::size_t k = 0; k < depth; ++k) {
        text += R"({"a":)";
    }
    return text + "1" + std::string(depth, '}');
}

TEST(Codec, ReadsAnyValidJsonOfTheForm) {
    struct Case {
        const char* name;
        std::string json;
        std::function<void(const Firm&)> check;
    };
    // Known keys are held to their ranges while unknown ones are skipped unread: 1e400 is beyond
    // any double and 10,000 levels are far beyond the depth refused elsewhere, yet under an
    // unknown key both pass. The same row puts such values in the business, the record and the
    // task, and checks that the known keys beside them still read right. In the row on instants,
    // 7.5E+2 has to come out as 750, and an integer is taken where a date is expected.
    const Case cases[] = {
        {"whitespace between every token",
         " \n\t[ {\r\n \"id\" : \"8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D\" , \"name\" : \"A\" , "
         "\"structure\" : \"Other\" , \"location\" : \"\" , \"records\" : [ ] , \"steps\" : [ ] "
         ", \"version\" : 1 } ] \n",
         [](const Firm& f) { EXPECT_EQ(f.name, "A"); }},
        {"keys in another order",
         R"([{"version":1,"steps":[],"records":[],"location":"","structure":"Other",)"
         R"("name":"A","id":"8f14e45f-cea1-4e4b-9c3b-2d7a6f0b1c2d"}])",
         [](const Firm& f) {
             EXPECT_EQ(f.id.text(), "8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D");
             EXPECT_EQ(f.version, 1);
         }},
        {"escapes",
         index(without(record, R"("title":"R",)") + R"(,"title":"\u0041\/\u00e9\ud83d\ude00\"")"),
         [](const Firm& f) { EXPECT_EQ(f.records[0].title, "A/é😀\""); }},
        {"unknown keys", index(R"("later":{"nested":[1,{"a":null}]},)" + record),
         [](const Firm& f) { EXPECT_EQ(f.records[0].title, "R"); }},
        {"the last of duplicate keys wins", index(record + R"(,"title":"Second","cents":7)"),
         [](const Firm& f) {
             EXPECT_EQ(f.records[0].title, "Second");
             EXPECT_EQ(f.records[0].cents, 7);
         }},
        {"a later null optional wins", index(record + R"(,"posted":5,"posted":null)"),
         [](const Firm& f) { EXPECT_FALSE(f.records[0].posted); }},
        {"byte-order mark", "\xEF\xBB\xBF" + index(record),
         [](const Firm& f) { EXPECT_EQ(f.records.size(), 1u); }},
        {"null optionals",
         index(record + R"(,"posted":null)",
               R"("id":"2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB","title":"T","due":null,)"
               R"("repeatYearly":true,"done":false)"),
         [](const Firm& f) {
             EXPECT_FALSE(f.records[0].posted);
             EXPECT_FALSE(f.steps[0].due);
             EXPECT_TRUE(f.steps[0].repeatYearly);
         }},
        {"an instant written as an integer or with an exponent",
         index(record + R"(,"posted":766382400)",
               R"("id":"2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB","title":"T","due":7.5E+2,)"
               R"("repeatYearly":true,"done":false)"),
         [](const Firm& f) {
             EXPECT_EQ(f.records[0].posted, 766382400.0);
             EXPECT_EQ(f.steps[0].due, 750.0);
         }},
        {"the ends of the 64-bit range",
         index(without(record, R"("cents":100,)") +
               R"(,"cents":9223372036854775807,"year":-9223372036854775808)"),
         [](const Firm& f) {
             EXPECT_EQ(f.records[0].cents, INT64_MAX);
             EXPECT_EQ(f.records[0].year, INT64_MIN);
         }},
        {"unknown keys holding what this version cannot read",
         index(record + R"(,"posted2":1e400,"big":123456789012345678901234567890,)" + R"("deep":)" +
                   std::string(10'000, '[') + "-1e400" + std::string(10'000, ']'),
               step + R"(,"due2":{"at":[1e999,{"n":-99999999999999999999}]})",
               firmKeys + R"(,"later":{"x":"1e400","y":1e400},"nest":)" + deepObjects(10'000)),
         [](const Firm& f) {
             EXPECT_EQ(f.records[0].title, "R");
             EXPECT_EQ(f.records[0].cents, 100);
             EXPECT_FALSE(f.records[0].posted);
             EXPECT_EQ(f.steps[0].title, "T");
             EXPECT_EQ(f.version, 1);
         }},
        {"unknown keys in a remembered choice",
         index(record, step,
               firmKeys + R"(,"remembered":[{"description":"a","later":[1e400],"mode":"Expense",)"
                          R"("category":"Other"}])"),
         [](const Firm& f) {
             ASSERT_TRUE(f.remembered);
             EXPECT_EQ(*f.remembered, (std::vector<Choice>{{"a", Mode::expense, Category::other}}));
         }},
        {"no businesses", "[]", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Firm> firms;
        // The result is assigned inside the check, so it is at hand afterwards, and a row the full
        // reader refuses ends the test instead of being compared with an empty list.
        ASSERT_NO_THROW(firms = codec::decodeFirms(c.json, "library.json"));
        // The direct reader reads the same or leaves the text to this one.
        if (const auto direct = codec::decodeWritten(padded(c.json), nullptr)) {
            EXPECT_EQ(*direct, firms);
        }
        // The row without a check is the one with no businesses, where firms[0] would not exist.
        if (c.check) {
            ASSERT_EQ(firms.size(), 1u);
            c.check(firms[0]);
        } else {
            EXPECT_TRUE(firms.empty());
        }
    }
}

// The message is the whole sentence, byte number included, and is compared exactly. The type
// stands outside the test because outOfRange builds rows as well.
struct RefusedCase {
    const char* name;
    std::string json;
    std::string message;
};

// A record whose `key` holds `number`, after the record's members and
// `before`: refused at the number's first byte.
RefusedCase outOfRange(const char* name, const std::string& key, const std::string& number,
                       const std::string& before = "") {
    // rfind takes the last place where the number occurs, which is the field's own even if the
    // text before it holds the same number. That needs a number that does not occur in the task
    // and version that index adds after the record. The key goes into the sentence as it is
    // spelled, so an escaped key is expected with its escape.
    const std::string json = index(record + "," + before + "\"" + key + "\":" + number);
    return {name, json,
            "“library.json” has a “" + key + "” that is out of range (byte " +
                std::to_string(json.rfind(number)) + ")."};
}

TEST(Codec, RefusesWhatIsNotTheForm) {
    using Case = RefusedCase;
    // Bytes count from zero: “{” fails at byte 1, its end, and the lone surrogate at byte 4, its
    // backslash. Two thousand brackets fail at byte 1024, the 1025th bracket. 9223372036854775808
    // still fits an unsigned 64-bit integer, so it is parsed and then refused for its field,
    // without a byte; 18446744073709551616 fits no 64-bit integer and is refused with its byte. A
    // null for a required key reads as a missing key, even after a good value, since the last one
    // wins.
    const Case cases[] = {
        {"not JSON", "{", "“library.json” is not valid JSON (byte 1)."},
        {"empty", "", "“library.json” is not valid JSON (byte 0)."},
        {"a trailing comma", "[1,]", "“library.json” is not valid JSON (byte 3)."},
        {"text after the value", "[] x", "“library.json” is not valid JSON (byte 3)."},
        {"a closing bracket after the value", "[]]", "“library.json” is not valid JSON (byte 2)."},
        {"a lone surrogate", R"(["ab\ud800"])", "“library.json” is not valid JSON (byte 4)."},
        {"bad UTF-8", "[\"ab\xC3(\"]", "“library.json” is not valid UTF-8 (byte 4)."},
        {"nested too deeply", std::string(2000, '[') + std::string(2000, ']'),
         "“library.json” is nested too deeply to read (byte 1024)."},
        {"not an array", "{}", "“library.json” is not a JSON array."},
        {"a business that is not an object", "[[]]",
         "A business in “library.json” is not a JSON object."},
        {"a missing business key", without(index(record), R"(,"steps":[{)" + step + "}]"),
         "A business in “library.json” has no “steps”."},
        {"a null business key",
         index(
             record, step,
             R"("id":"8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D","name":null,"structure":"Other","location":"")"),
         "A business in “library.json” has no “name”."},
        {"a later null required key", index(record + R"(,"title":null)"),
         "A record in “library.json” has no “title”."},
        {"a missing record key", index(without(record, R"(,"archived":false)")),
         "A record in “library.json” has no “archived”."},
        {"a missing task key", index(record, without(step, R"(,"done":false)")),
         "A task in “library.json” has no “done”."},
        {"text as a number", index(record + R"(,"cents":"5")"),
         "A record in “library.json” has a “cents” that is not a whole number."},
        {"a fraction in an integer", index(record + R"(,"year":2025.5)"),
         "A record in “library.json” has a “year” that is not a whole number."},
        {"an exponent in an integer", index(record + R"(,"cents":1e2)"),
         "A record in “library.json” has a “cents” that is not a whole number."},
        {"a number as text", index(record + R"(,"title":5)"),
         "A record in “library.json” has a “title” that is not text."},
        {"a number as a flag", index(record + R"(,"archived":1)"),
         "A record in “library.json” has an “archived” that is not true or false."},
        {"text as an instant", index(record + R"(,"posted":"2025-04-15")"),
         "A record in “library.json” has a “posted” that is not a number."},
        {"false as an instant", index(record, step + R"(,"due":false)"),
         "A task in “library.json” has a “due” that is not a number."},
        {"an object as a list",
         R"([{"id":"8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D","name":"A","structure":"Other",)"
         R"("location":"","records":{},"steps":[],"version":1}])",
         "A business in “library.json” has a “records” that is not a list."},
        {"a bad task id",
         index(record, without(step, R"("id":"2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB",)") +
                           R"(,"id":"{2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB}")"),
         "A task in “library.json” has an “id” that is not a valid identifier."},
        {"an id with a space", index(record + R"(,"id":" 0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9")"),
         "A record in “library.json” has an “id” that is not a valid identifier."},
        {"an id without dashes", index(record + R"(,"id":"0A1B2C3D4E5F406182738495A6B7C8D9")"),
         "A record in “library.json” has an “id” that is not a valid identifier."},
        {"an integer above the signed range", index(record + R"(,"cents":9223372036854775808)"),
         "A record in “library.json” has a “cents” that is out of range."},
        outOfRange("an integer above 64 bits", "cents", "18446744073709551616"),
        outOfRange("an integer below the signed range", "year", "-9223372036854775809"),
        outOfRange("a number above the double range", "posted", "1e400"),
        outOfRange("beside an unknown key", "posted", "-1e999", R"("posted2":1e400,)"),
        outOfRange("an escaped key may be a known one", "\\u0070osted", "1e400"),
        {"a business's known key", index(record, step, firmKeys + R"(,"version":1e400)"),
         "“library.json” has a “version” that is out of range (byte " +
             std::to_string(index(record, step, firmKeys + R"(,"version":1e400)").rfind("1e400")) +
             ")."},
        {"a statement that is no identifier", index(record + R"(,"statement":"x")"),
         "A record in “library.json” has a “statement” that is not a valid identifier."},
        {"a remembered choice without its description",
         index(record, step, firmKeys + R"(,"remembered":[{"mode":"Expense","category":"Other"}])"),
         "A remembered category in “library.json” has no “description”."},
        {"remembered choices that are no list",
         index(record, step, firmKeys + R"(,"remembered":{})"),
         "A business in “library.json” has a “remembered” that is not a list."},
        {"not JSON inside an unknown key", index(record + R"(,"later":[1e400,])"),
         "“library.json” is not valid JSON (byte " +
             std::to_string(index(record + R"(,"later":[1e400,])").rfind(",]") + 1) + ")."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT([&] { codec::decodeFirms(c.json, "library.json"); },
                    ThrowsMessage<DecodeError>(StrEq(c.message)));
        // Giving up is the only answer the direct reader has for a bad text: it names no fault,
        // and the sentence comes from the full reader.
        EXPECT_FALSE(codec::decodeWritten(padded(c.json), nullptr));
    }
}

// A Record holds only the three treatments: any other stored text is refused
// by both readers with the sentence validation gives, wherever it comes from.
TEST(Codec, RefusesATreatmentOutsideTheThree) {
    for (const char* mode : {"record", "Income ", "", "Profit", "Permanent"}) {
        SCOPED_TRACE(mode);
        std::string changed = record;
        // Seven is the length of “Expense”, the mode that record holds. The lower-case “record”
        // and the “Income ” with a space behind it show that a treatment is matched exactly, with
        // no trimming and no change of case.
        changed.replace(changed.find("Expense"), 7, mode);
        const std::string json = index(changed);
        EXPECT_THAT([&] { codec::decodeFirms(json, "library.json"); },
                    ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
        EXPECT_FALSE(codec::decodeWritten(padded(json), nullptr));
        // Leaving out the first and last characters takes off the list's brackets, and what
        // remains is the one business that decodeFirm reads.
        EXPECT_THAT([&] { codec::decodeFirm(json.substr(1, json.size() - 2), "Business.json"); },
                    ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
    }
    // Every one of the three reads as its value and is written as it was.
    for (const Mode mode : all<Mode>()) {
        std::string changed = record;
        changed.replace(changed.find("Expense"), 7, token(mode));
        const std::string json = index(changed);
        const std::vector<Firm> firms = codec::decodeFirms(json, "library.json");
        EXPECT_EQ(firms[0].records[0].mode, mode);
        // The result itself is compared, not what it holds, so giving up would fail here: the
        // direct reader has to take each of the three.
        EXPECT_EQ(codec::decodeWritten(padded(json), nullptr), firms);
        EXPECT_EQ(codec::encode(firms), json);
    }
}

// A category or structure this program does not know (a backup from
// elsewhere) is kept as its text and written back byte for byte; a known
// token is read as its value.
TEST(Codec, KeepsUnknownCategoriesAndStructures) {
    std::string business = firmKeys;
    // The only “Other” in these keys is the value of structure, so the replacement leaves the rest
    // of the business as it was.
    business.replace(business.find("Other"), 5, "LLC");
    std::string changed = record;
    changed.replace(changed.find("Receipts"), 8, "Misc");
    const std::string json = index(changed, step, business);
    const std::vector<Firm> firms = codec::decodeFirms(json, "library.json");
    // An unknown value answers false to known() and still gives its text through token(). That
    // text is what encode writes back at the end, so code that replaced unknown values with a
    // default would lose them on the next save.
    EXPECT_FALSE(firms[0].structure.known());
    EXPECT_EQ(firms[0].structure.token(), "LLC");
    EXPECT_FALSE(firms[0].records[0].category.known());
    EXPECT_EQ(firms[0].records[0].category.token(), "Misc");
    EXPECT_EQ(codec::decodeWritten(padded(json), nullptr), firms);
    EXPECT_EQ(codec::encode(firms), json);

    const std::vector<Firm> known = codec::decodeFirms(index(record), "library.json");
    EXPECT_EQ(known[0].structure, Structure::other);
    EXPECT_EQ(known[0].records[0].category, Category::receipts);
    EXPECT_EQ(codec::encode(known), index(record));
}

// A text followed by a colon is no field: the parser, skipping a text left
// unread, would take it for a key and skip on past the value after it. Both
// readers refuse it, whichever kind of text it is.
TEST(Codec, ATextFollowedByAColonIsRefused) {
    // The text is taken by value, so the shared key strings stay whole for the next case. The part
    // has to occur in it, because replace throws when find gives npos.
    const auto replaced = [](std::string text, const std::string& part, const std::string& with) {
        text.replace(text.find(part), part.size(), with);
        return text;
    };
    const std::string stepId = R"("id":"2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB")";
    // The parser would skip `:0}` with the text, and read on in the object.
    const std::string cases[] = {
        index(replaced(record, R"("hash":"")", R"("hash":"":0})")),
        index(replaced(record, R"("category":"Receipts")", R"("category":"Receipts":0})")),
        index(record, replaced(step, stepId, stepId + ":0}")),
        index(record, step, replaced(firmKeys, R"("location":"")", R"("location":"":0})")),
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(codec::decodeFirms(json, "library.json"), DecodeError);
        EXPECT_FALSE(codec::decodeWritten(padded(json), nullptr));
    }
}

TEST(Codec, ReadsTheWrittenFormDirectly) {
    const std::string one = codec::encode(sample());
    const std::string two =
        codec::encode(std::vector<Firm>{sample(), Firm::init("B", Structure::other, "")});
    std::string marked = "\xEF\xBB\xBF";
    marked += two;
    std::string spaced = "[\n  ";
    spaced.append(one).append("\n]\n");
    // The direct reader has to take these four, not merely may: the list as written, the same
    // behind a byte-order mark, one business with spaces and line breaks around it, and the empty
    // list.
    for (const std::string& json : {two, marked, spaced, std::string("[]")}) {
        SCOPED_TRACE(json.substr(0, 40));
        const auto direct = codec::decodeWritten(padded(json), nullptr);
        ASSERT_TRUE(direct);
        EXPECT_EQ(*direct, codec::decodeFirms(json, "library.json"));
    }
    // What the full reader alone takes: keys it ignores or that repeat, and
    // keys or ids that are escaped.
    const std::string firstId = R"("id":"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9")";
    for (const char* form : {R"(,"later":1)", R"(,"title":"Again")", R"(,"ti\u0074le":"T")"}) {
        std::string json = two;
        json.insert(json.find(firstId) + firstId.size(), form);
        SCOPED_TRACE(json.substr(0, 300));
        ASSERT_NO_THROW(codec::decodeFirms(json, "library.json"));
        EXPECT_FALSE(codec::decodeWritten(padded(json), nullptr));
    }
    std::string escapedId = two;
    escapedId.replace(escapedId.find("0A1B2C3D"), 1, "\\u0030");
    EXPECT_EQ(codec::decodeFirms(escapedId, "library.json"),
              codec::decodeFirms(two, "library.json"));
    EXPECT_FALSE(codec::decodeWritten(padded(escapedId), nullptr));
    // Without the spare capacity the parser needs.
    std::string tight = two;
    tight.shrink_to_fit();
    // shrink_to_fit is only a request, so the room left is measured, and the check is made only
    // when it is really too small.
    if (tight.capacity() - tight.size() < codec::padding) {
        EXPECT_FALSE(codec::decodeWritten(tight, nullptr));
    }
}

// The bytes the reader says it is done with are never looked at again: they
// may be gone (here: overwritten) and the businesses read the same.
TEST(Codec, TheDirectReaderNeverLooksBack) {
    Firm firm = sample();
    // This is a copy, not a reference, because push_back below may move the records and leave a
    // reference dangling.
    const Record first = firm.records.front();
    // The text has to be long enough for the reader to report its progress more than three times,
    // as checked below. Each copy gets its own id and title, so a record read from the wrong place
    // would show in the comparison at the end.
    for (int i = 0; i < 20'000; ++i) {
        Record copy = first;
        copy.id = Uuid::random();
        copy.title = "Receipt " + std::to_string(i);
        firm.records.push_back(std::move(copy));
    }
    // The text is not const, since the callback overwrites it while the reader is still at work.
    // Only bytes change, never the size or the address, so what lies ahead stays readable.
    std::string json = padded(codec::encode(std::vector<Firm>{firm}));
    std::size_t last = 0;
    int calls = 0;
    // The count runs from the start of the text and may not go down. Each call clears only what is
    // newly done: after 1,000, a call with 5,000 clears bytes 1,000 to 4,999 and leaves the rest,
    // which the reader still needs.
    const auto direct = codec::decodeWritten(json, [&](std::size_t done) {
        EXPECT_GE(done, last);
        EXPECT_LE(done, json.size());
        std::fill(json.begin() + static_cast<std::ptrdiff_t>(last),
                  json.begin() + static_cast<std::ptrdiff_t>(done), '\0');
        last = done;
        ++calls;
    });
    ASSERT_TRUE(direct);
    EXPECT_GT(calls, 3);
    ASSERT_EQ(direct->size(), 1u);
    // The comparison comes after the overwriting, so a field that had been read late from bytes
    // already given up would differ.
    EXPECT_EQ(direct->front(), firm);
}

TEST(Codec, ReadsOneBusinessAndPlans) {
    const std::string business = fixture("business.json");
    EXPECT_EQ(codec::decodeFirm("\xEF\xBB\xBF" + business, "Business.json"), sample());
    EXPECT_THAT([&] { codec::decodeFirm("[" + business + "]", "Business.json"); },
                ThrowsMessage<DecodeError>(StrEq("“Business.json” is not a JSON object.")));
    std::string noSteps = business;
    // The renamed key is an unknown one and is skipped, which leaves steps missing. The sentence
    // speaks of “The business”, as the text holds just one; for a list the same fault reads “A
    // business”.
    noSteps.replace(noSteps.find("\"steps\""), 7, "\"stepz\"");
    EXPECT_THAT(
        [&] { codec::decodeFirm(noSteps, "Business.json"); },
        ThrowsMessage<DecodeError>(StrEq("The business in “Business.json” has no “steps”.")));

    std::string later = business;
    // The keys go in before the last brace, so they belong to the business itself. Both hold what
    // would be refused elsewhere, a number beyond the range of a double and 5,000 levels of
    // nesting, and have to be skipped without a trace in the result.
    later.insert(later.rfind('}'), R"(,"since":1e400,"deep":)" + deepObjects(5000));
    EXPECT_EQ(codec::decodeFirm(later, "Business.json"), sample());

    // The keys stand in no fixed order, and x and y are unknown ones to be skipped, even though
    // -1e400 fits no double. The structure of a plan is compared as plain text.
    const codec::Plan plan = codec::decodePlan(
        "\xEF\xBB\xBF{\"location\":\"Reno\",\"structure\":\"Series LLC\",\"version\":1,\"x\":0,"
        "\"y\":-1e400}",
        "plan.quillboxplan");
    EXPECT_EQ(plan.version, 1);
    EXPECT_EQ(plan.structure, "Series LLC");
    EXPECT_EQ(plan.location, "Reno");
    // For a plan the sentence names the file itself as what lacks the key, where a business is
    // named as a thing inside its file.
    EXPECT_THAT(
        [] { codec::decodePlan(R"({"version":1,"structure":"Other"})", "plan.quillboxplan"); },
        ThrowsMessage<DecodeError>(StrEq("“plan.quillboxplan” has no “location”.")));
    EXPECT_THAT(
        [] {
            codec::decodePlan(R"({"version":"1","structure":"Other","location":""})",
                              "plan.quillboxplan");
        },
        ThrowsMessage<DecodeError>(
            StrEq("“plan.quillboxplan” has a “version” that is not a whole number.")));
}

// A date read is written back as the same double: "-0", which the parser
// takes for the integer 0, keeps its sign, whichever reader reads it and
// however its key is spelled; an integer key takes "-0" as 0.
TEST(Codec, ADateWrittenMinusZeroKeepsItsSign) {
    struct Case {
        const char* name;
        std::string json;
    };
    const Case cases[] = {
        {"a task's due date", index(record, without(step, R"(,"repeatYearly":false)") +
                                                R"(,"due":-0,"repeatYearly":false)")},
        {"a record's date", index(record + R"(,"posted":-0)")},
        {"before the end of its object", index(record, step + R"(,"due":-0 )")},
        {"between spaces", index(record, step + "\n,\"due\" :\t-0\r\n")},
        {"an escaped key", index(record, step + R"(,"d\u0075e":-0)")},
        {"beside a key that spells a backslash", index(record, step + R"(,"a\\x":1,"due":-0)")},
        {"with a zero that is not negative beside it",
         index(R"("x":-0,"y":"-0",)" + record, step + R"(,"due":-0)")},
        {"among keys the reader ignores", index(record, step + R"(,"later":1e400,"due":-0)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Firm> full = codec::decodeFirms(c.json, "library.json");
        const Firm& firm = full.front();
        // One row dates the record and the others date the task, so whichever of the two is set is
        // the date to check.
        const std::optional<Instant> zero =
            firm.steps.front().due ? firm.steps.front().due : firm.records.front().posted;
        ASSERT_TRUE(zero);
        EXPECT_EQ(*zero, 0.0);
        EXPECT_TRUE(std::signbit(*zero));
        // The writer gives the zero a fraction, so the stored text reads as a floating number next
        // time and not as the integer 0.
        EXPECT_NE(codec::encode(full).find("-0.0"), std::string::npos);
        if (const auto direct = codec::decodeWritten(padded(c.json), nullptr)) {
            // The written texts are compared because == on the businesses would pass a date that
            // had lost its sign.
            EXPECT_EQ(codec::encode(*direct), codec::encode(full));
        }
    }
    const std::string dated = index(record + R"(,"posted":-0)");
    // The loop lets the direct reader give up on any row; this asks that it take at least the one
    // with a dated record.
    ASSERT_TRUE(codec::decodeWritten(padded(dated), nullptr));
    const std::string year = index(without(record, R"("year":2025,)") + R"(,"year":-0)");
    EXPECT_EQ(codec::decodeFirms(year, "library.json").front().records.front().year, 0);
}

TEST(Codec, ReadsInPlaceOrFromACopyAlike) {
    const std::string business = fixture("business.json");
    // The first string is asked to keep no spare room and the second has the full padding, so
    // between them they cover a text that may have to be copied before parsing and one that can be
    // read where it lies.
    std::string tight = business;
    tight.shrink_to_fit();
    std::string roomy = business;
    roomy.reserve(business.size() + codec::padding);
    EXPECT_EQ(codec::decodeFirm(tight, "Business.json"), sample());
    EXPECT_EQ(codec::decodeFirm(roomy, "Business.json"), sample());
    // Reading must leave the caller's text as it was, also when no copy is made.
    EXPECT_EQ(roomy, business);
    EXPECT_GE(codec::capacity(), std::size_t{1} << 31);
}

TEST(Codec, NumbersIgnoreTheUserLocale) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup creates it)";
    }
    // Both directions run while the decimal sign is a comma. Code that followed the locale would
    // write 766382400.25 as 766382400,25, which breaks the JSON, and on reading could stop at the
    // point and lose the quarter second.
    const std::string json = codec::encode(sample());
    const Firm back = codec::decodeFirm(json, "Business.json");
    // The locale belongs to the whole process, so it is put back as soon as both results are in
    // hand, and later tests start from the one that was set before.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(json, fixture("business.json"));
    EXPECT_EQ(back, sample());
}

} // namespace
} // namespace quillbox::codec_test
