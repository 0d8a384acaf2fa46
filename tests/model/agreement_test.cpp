// The fast reader of the written index gives what the full reader gives, or
// gives up: over written texts and every systematic change of each key of
// them (dropped, repeated, moved, retyped, escaped), it never takes a text the
// full reader refuses, and what it takes reads the same, to the bit.

#include "model/codec.h"
#include "model/problem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quillbox::agreement_test {
namespace {

Uuid id(const char* text) {
    return *Uuid::parse(text);
}

// Businesses with every key of the form: dated and undated records and tasks,
// texts with escapes, an archived record, an entry made from a statement,
// remembered categories, an empty list.
std::vector<Firm> sample() {
    Firm firm;
    firm.id = id("8F14E45F-CEA1-4E4B-9C3B-2D7A6F0B1C2D");
    firm.name = "Harbor \"Bakery\" / Café";
    firm.structure = StructureTerm(Structure::singleMemberLlc);
    firm.location = "Portland, ME";
    firm.records.push_back(Record{.id = id("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9"),
                                  .title = "Q1 statement",
                                  .category = CategoryTerm(Category::bankStatements),
                                  .year = 2025,
                                  .note = "Line\nnext",
                                  .mode = Mode::record,
                                  .cents = 0,
                                  .filename = "Statement.PDF",
                                  .hash = std::string(64, 'a'),
                                  .archived = false,
                                  .posted = std::nullopt,
                                  .statement = std::nullopt});
    firm.records.push_back(Record{.id = id("1B2C3D4E-5F60-4172-9384-95A6B7C8D9EA"),
                                  .title = "Catering",
                                  .category = CategoryTerm(Category::invoices),
                                  .year = 0,
                                  .note = "",
                                  .mode = Mode::income,
                                  .cents = -125000,
                                  .filename = "",
                                  .hash = "",
                                  .archived = true,
                                  .posted = 766382400.25,
                                  .statement = id("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9")});
    firm.steps.push_back(Step{.id = id("2C3D4E5F-6071-4283-A495-A6B7C8D9EAFB"),
                              .title = "File Q1 estimate",
                              .due = 766382400,
                              .repeatYearly = true,
                              .done = false});
    firm.steps.push_back(Step{.id = id("3D4E5F60-7182-4394-B5A6-B7C8D9EAFB0C"),
                              .title = "Renew permit",
                              .due = std::nullopt,
                              .repeatYearly = false,
                              .done = true});
    firm.remembered = std::vector<Choice>{
        {"sq blue bottle", Mode::expense, CategoryTerm(Category::receipts)},
        {"caf\u00e9 \"noir\"", Mode::income, CategoryTerm::fromToken("Catering")}};
    Firm empty;
    empty.id = id("4E5F6071-8293-44A5-86B7-C8D9EAFB0C1D");
    empty.name = "B";
    empty.structure = StructureTerm(Structure::other);
    empty.version = 3;
    return {firm, empty};
}

// One key with its value in a written text, as byte offsets.
struct Member {
    std::size_t first = 0; // the key's opening quote
    std::size_t colon = 0;
    std::size_t last = 0;      // just after the value
    std::size_t objectEnd = 0; // the object's closing brace
    bool leading = false;      // the first key of its object
};

// The members of every object in `json`, which is compact JSON as written.
class Members {
public:
    explicit Members(const std::string& json)
        : s_(json) {
        value();
    }
    std::vector<Member> found;

private:
    void value() {
        if (s_[i_] == '{') {
            object();
        } else if (s_[i_] == '[') {
            ++i_;
            while (s_[i_] != ']') {
                value();
                if (s_[i_] == ',') {
                    ++i_;
                }
            }
            ++i_;
        } else if (s_[i_] == '"') {
            string();
        } else {
            while (i_ < s_.size() && std::string_view(",]}").find(s_[i_]) == std::string::npos) {
                ++i_;
            }
        }
    }
    void string() {
        for (++i_; s_[i_] != '"'; ++i_) {
            if (s_[i_] == '\\') {
                ++i_;
            }
        }
        ++i_;
    }
    void object() {
        ++i_;
        std::vector<std::size_t> mine;
        while (s_[i_] != '}') {
            Member m;
            m.first = i_;
            m.leading = mine.empty();
            string();
            m.colon = i_++;
            value();
            m.last = i_;
            mine.push_back(found.size());
            found.push_back(m);
            if (s_[i_] == ',') {
                ++i_;
            }
        }
        for (const std::size_t k : mine) {
            found[k].objectEnd = i_;
        }
        ++i_;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

struct Mutation {
    std::string what;
    std::string json;
};

// Every change of every member of `json`.
std::vector<Mutation> mutations(const std::string& json) {
    const char* values[] = {R"("x")",
                            R"("")",
                            "0",
                            "-0",
                            "1",
                            "1.5",
                            "-0.0",
                            "1e400",
                            "18446744073709551615",
                            "-9223372036854775808",
                            "18446744073709551616",
                            "123456789012345678901.5",
                            "true",
                            "false",
                            "null",
                            "[]",
                            "{}",
                            "[{}]",
                            R"("\u0041")"};
    std::vector<Mutation> out;
    for (const Member& m : Members(json).found) {
        const std::string key = json.substr(m.first, m.colon - m.first);
        const std::string whole = json.substr(m.first, m.last - m.first);
        const std::string value = json.substr(m.colon + 1, m.last - m.colon - 1);
        const auto replaced = [&](std::size_t first, std::size_t last, const std::string& by) {
            return json.substr(0, first) + by + json.substr(last);
        };
        // Without the member and its comma.
        out.push_back({key + " dropped", m.leading && json[m.last] == ','
                                             ? replaced(m.first, m.last + 1, "")
                                         : m.leading ? replaced(m.first, m.last, "")
                                                     : replaced(m.first - 1, m.last, "")});
        out.push_back({key + " repeated", replaced(m.first, m.last, whole + "," + whole)});
        out.push_back({key + " repeated with another value",
                       replaced(m.first, m.last, key + ":null," + whole)});
        // Moved to the end of its object.
        if (m.last != m.objectEnd) {
            std::string moved =
                json.substr(0, m.objectEnd) + "," + whole + json.substr(m.objectEnd);
            moved.erase(m.leading ? m.first : m.first - 1,
                        m.leading ? m.last + 1 - m.first : m.last - m.first + 1);
            out.push_back({key + " moved last", moved});
        }
        for (const char* other : values) {
            out.push_back({key + " as " + other, replaced(m.colon + 1, m.last, other)});
        }
        // The key's first letter, then the value's, as an escape.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(key[1]));
        out.push_back({key + " escaped", replaced(m.first + 1, m.first + 2, escaped)});
        if (value.size() > 2 && value.front() == '"' && value[1] != '\\') {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(value[1]));
            out.push_back(
                {key + " with its value escaped", replaced(m.colon + 2, m.colon + 3, escaped)});
        }
        out.push_back({key + " unknown", replaced(m.first + 1, m.first + 1, "x")});
    }
    return out;
}

std::string padded(const std::string& text) {
    std::string out;
    out.reserve(text.size() + codec::padding);
    out.append(text);
    return out;
}

TEST(Agreement, TheFastReaderGivesWhatTheFullReaderGivesOrGivesUp) {
    const std::vector<Firm> firms = sample();
    const std::vector<std::string> texts = {codec::encode(firms),
                                            codec::encode(std::vector<Firm>{firms[0]})};
    std::size_t taken = 0;
    std::size_t refused = 0;
    for (const std::string& text : texts) {
        for (const Mutation& m : mutations(text)) {
            SCOPED_TRACE(m.what);
            const auto fast = codec::decodeWritten(padded(m.json), nullptr);
            std::vector<Firm> full;
            try {
                full = codec::decodeFirms(m.json, "library.json");
            } catch (const std::exception& refusal) {
                // A decoding error, or a value only a newer library holds.
                EXPECT_TRUE(dynamic_cast<const DecodeError*>(&refusal) ||
                            dynamic_cast<const Problem*>(&refusal))
                    << refusal.what();
                ++refused;
                EXPECT_FALSE(fast)
                    << "the fast reader takes what the full reader refuses: " << m.json;
                continue;
            }
            if (fast) {
                ++taken;
                EXPECT_TRUE(*fast == full) << m.json;
                // Equal doubles may differ in sign: the texts they write do not.
                EXPECT_TRUE(codec::encode(*fast) == codec::encode(full)) << m.json;
            }
        }
    }
    // The table reaches both sides: texts the fast reader takes and texts the
    // full reader refuses.
    EXPECT_GT(taken, 50u);
    EXPECT_GT(refused, 100u);
}

// The written texts themselves: the fast reader takes them whole.
TEST(Agreement, TheFastReaderTakesEveryWrittenText) {
    const std::vector<Firm> firms = sample();
    for (const std::string& text :
         {codec::encode(firms), codec::encode(std::vector<Firm>{}), codec::encode(firms[1])}) {
        SCOPED_TRACE(text);
        const std::string list = text.front() == '[' ? text : "[" + text + "]";
        const auto fast = codec::decodeWritten(padded(list), nullptr);
        ASSERT_TRUE(fast);
        EXPECT_EQ(codec::encode(*fast), list);
    }
}

} // namespace
} // namespace quillbox::agreement_test
