/*
 * Checks which businesses Library::validate accepts and which it refuses with a Problem. A table
 * pairs one change to a valid business with the verdict expected, and small helpers make the
 * changes that concern records. The loop applies each change to a business built anew, so no case
 * sees another's change. A second test gathers values that validation must let through.
 */
#include "model/documents.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"
#include "support.h"

#include <functional>

namespace quillbox::testing::validate_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// One case: `change` edits a business that is valid beforehand, so it should break one rule at
// most. `name` only labels a failure; it takes no part in the verdict.
struct Rule {
    const char* name;
    std::function<void(Firm&)> change;
    bool accepted;
};

// Replaces the records business() came with, so `count` is the exact total and not two more.
void records(Firm& firm, std::size_t count) {
    firm.records.clear();
    firm.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // No id is set here: the accepted case of 99,999 needs entry() to give distinct ids, since
        // a shared id is refused.
        firm.records.push_back(entry());
    }
}

// Works on its own copy, so the result can be passed straight to push_back.
Record with(Record record, const std::function<void(Record&)>& change) {
    change(record);
    return record;
}

// Leaves the two valid records in place, so a refusal comes from the one appended.
void add(Firm& firm, const std::function<void(Record&)>& change) {
    firm.records.push_back(with(entry(), change));
}

TEST(Validate, EveryRuleAtItsBoundary) {
    // Limits are tried from both sides: 999,999,999,999 cents pass and one more is refused. Year 0
    // passes only in mode Record, while Income takes year 1. In the hash cases CR LF counts as one
    // character and LF CR as two, so 62 letters with CR LF make 63 and fail, but 62 with LF CR
    // make 64 and pass.
    const Rule rules[] = {
        {"version 1", [](Firm&) {}, true},
        {"version 2", [](Firm& f) { f.version = 2; }, false},
        {"version 0", [](Firm& f) { f.version = 0; }, false},
        {"99,999 records", [](Firm& f) { records(f, 99'999); }, true},
        {"100,000 records", [](Firm& f) { records(f, 100'000); }, false},
        {"empty name", [](Firm& f) { f.name = ""; }, false},
        {"name of spaces", [](Firm& f) { f.name = "   "; }, true},
        {"two records share an id",
         [](Firm& f) {
             // The id is read before push_back runs, so a reallocation cannot disturb the
             // reference into the same vector.
             f.records.push_back(with(entry(), [&](Record& r) { r.id = f.records[0].id; }));
         },
         false},
        {"two tasks share an id",
         [](Firm& f) {
             f.steps.push_back(task("Again"));
             f.steps.back().id = f.steps[0].id;
         },
         false},
        {"mode Income", [](Firm& f) { add(f, [](Record& r) { r.mode = Mode::income; }); }, true},
        {"mode Expense", [](Firm& f) { add(f, [](Record& r) { r.mode = Mode::expense; }); }, true},
        {"cents -1", [](Firm& f) { add(f, [](Record& r) { r.cents = -1; }); }, false},
        {"cents 0", [](Firm& f) { add(f, [](Record& r) { r.cents = 0; }); }, true},
        {"cents 999,999,999,999",
         [](Firm& f) { add(f, [](Record& r) { r.cents = 999'999'999'999; }); }, true},
        {"cents 1,000,000,000,000",
         [](Firm& f) { add(f, [](Record& r) { r.cents = 1'000'000'000'000; }); }, false},
        {"year 0 Record", [](Firm& f) { add(f, [](Record& r) { r.year = 0; }); }, true},
        {"year 0 Income",
         [](Firm& f) { add(f, [](Record& r) { r.year = 0, r.mode = Mode::income; }); }, false},
        {"year 0 Expense",
         [](Firm& f) { add(f, [](Record& r) { r.year = 0, r.mode = Mode::expense; }); }, false},
        {"year -1 Record", [](Firm& f) { add(f, [](Record& r) { r.year = -1; }); }, false},
        {"year -1 Income",
         [](Firm& f) { add(f, [](Record& r) { r.year = -1, r.mode = Mode::income; }); }, false},
        {"year 1 Income",
         [](Firm& f) { add(f, [](Record& r) { r.year = 1, r.mode = Mode::income; }); }, true},
        {"year 12345", [](Firm& f) { add(f, [](Record& r) { r.year = 12345; }); }, true},
        {"PDF in capitals", [](Firm& f) { f.records.push_back(document("REPORT.PDF")); }, true},
        {"every accepted type",
         [](Firm& f) {
             // One business holds a document of each type, so a single refused type fails the
             // case. They all share one hash, which is no ground for refusal.
             for (const auto type : documents::types) {
                 f.records.push_back(document("scan." + std::string(type)));
             }
         },
         true},
        {"no dot", [](Firm& f) { f.records.push_back(document("notes")); }, false},
        {"zip", [](Firm& f) { f.records.push_back(document("scan.zip")); }, false},
        {"only a leading dot", [](Firm& f) { f.records.push_back(document(".pdf")); }, false},
        {"ends in a dot", [](Firm& f) { f.records.push_back(document("scan.pdf.")); }, false},
        {"archive.tar.gz", [](Firm& f) { f.records.push_back(document("archive.tar.gz")); }, false},
        {"no filename, any hash",
         [](Firm& f) { add(f, [](Record& r) { r.hash = "not a digest"; }); }, true},
        {"hash of 63",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(63, 'f'))); }, false},
        {"hash of 65",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(65, 'f'))); }, false},
        {"empty hash", [](Firm& f) { f.records.push_back(document("a.pdf", "")); }, false},
        {"hash of 64 letters that are not hex",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(64, 'z'))); }, true},
        // Characters are user-perceived: e + combining acute is one, CR LF is one.
        {"hash of 64 accented clusters",
         [](Firm& f) {
             // 64 rounds of three bytes give 192 bytes and 128 code points but 64 characters; a
             // count of bytes or code points would refuse this hash.
             std::string hash;
             for (int i = 0; i < 64; ++i) {
                 hash += "e\xCC\x81";
             }
             f.records.push_back(document("a.pdf", hash));
         },
         true},
        {"hash of 63 clusters and CR LF",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(62, 'f') + "\r\n")); },
         false},
        {"hash of 64 clusters ending in CR LF",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(63, 'f') + "\r\n")); },
         true},
        {"hash of 64 clusters ending in LF CR",
         [](Firm& f) { f.records.push_back(document("a.pdf", std::string(62, 'f') + "\n\r")); },
         true},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        Firm firm = business();
        rule.change(firm);
        if (rule.accepted) {
            EXPECT_NO_THROW(Library::validate(firm));
        } else {
            // The matcher calls the lambda itself to catch the exception. Every refusal carries
            // the same message, so this cannot tell which rule was broken.
            EXPECT_THAT([&] { Library::validate(firm); },
                        ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
        }
    }
}

// All the changes sit on one business, so a failure does not show which of them was refused. Empty
// titles and an empty location pass here, though an empty business name is refused above.
TEST(Validate, LooksAtNothingElse) {
    Firm firm = business();
    firm.structure = StructureTerm::fromToken("LLC");
    firm.location = "";
    firm.records[0].category = CategoryTerm::fromToken("Misc");
    firm.records[0].title = "";
    firm.steps.push_back(task(""));
    EXPECT_NO_THROW(Library::validate(firm));
}

} // namespace
} // namespace quillbox::testing::validate_test
