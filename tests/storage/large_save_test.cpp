/*
 * Saves a library of 60,000 records in one business plus a small second one, spoiled in different
 * places, and checks which fault is reported. Faults of validation (amount, repeated id, version)
 * must win over faults met in encoding (text, date), even when the encoding fault sits earlier in
 * the data. After each refused save the index must still hold the bytes of the good save made
 * first.
 */
#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"
#include "support.h"

#include <cmath>
#include <functional>

// A large library is validated beside its encoding; the order of the faults
// must not show it.
namespace quillbox::testing::large_save_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::size_t many = 60'000;

// Entries and documents alternate, and each record gets a fresh id because a repeated id within a
// business is a fault of its own.
Firm large() {
    Firm firm = business();
    firm.records.clear();
    for (std::size_t i = 0; i < many; ++i) {
        Record record = i % 2 == 0 ? entry() : document("Scan " + std::to_string(i) + ".pdf");
        record.id = Uuid::random();
        firm.records.push_back(std::move(record));
    }
    return firm;
}

TEST(LargeSave, ValidationFaultsComeFirstAndNothingIsWritten) {
    const std::string invalid(messages::invalidLibrary);
    const std::string text = "A text is not valid UTF-8, so nothing was saved.";
    const std::string date = "A date is not a valid point in time, so nothing was saved.";
    struct Case {
        const char* name;
        std::function<void(std::vector<Firm>&)> spoil;
        // A reference to one of the strings declared above, which must outlive the table.
        const std::string& message;
    };
    const Case cases[] = {
        {"bad text first, bad amount last",
         [](std::vector<Firm>& f) {
             f[0].records[1].title = "\xFF";
             f[0].records[many - 1].cents = -1;
         },
         invalid},
        {"bad date first, repeated id last",
         [](std::vector<Firm>& f) {
             f[0].records[1].posted = NAN;
             f[0].records[many - 1].id = f[0].records[0].id;
         },
         invalid},
        {"bad text in the first business, bad version in the second",
         [](std::vector<Firm>& f) {
             f[0].records[7].note = "\xC3";
             f[1].version = 2;
         },
         invalid},
        {"bad text only", [](std::vector<Firm>& f) { f[0].records[many - 2].note = "\xC3"; }, text},
        {"bad date only", [](std::vector<Firm>& f) { f[1].records[0].posted = -INFINITY; }, date},
    };
    const Scratch scratch;
    const Library lib = Library::init(scratch / "Quillbox");
    const std::vector<Firm> good{large(), business("Second")};
    lib.save({Library::parts(good)});
    const std::string before = slurp(lib.index());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one case's faults out of the next.
        std::vector<Firm> firms = good;
        c.spoil(firms);
        EXPECT_THAT([&] { lib.save({Library::parts(firms)}); },
                    ThrowsMessage<Problem>(StrEq(c.message)));
        EXPECT_EQ(slurp(lib.index()), before);
    }
}

} // namespace
} // namespace quillbox::testing::large_save_test
