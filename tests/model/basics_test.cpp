/*
 * Checks the small value types of the model: ids, the stored name of a record, and two errors that
 * carry a finished sentence. The id tests go from text to bytes and back; the error tests build
 * one error per table row and compare both the sentence and the parts it was made from. The tests
 * share no state, so they can run in any order.
 */
#include "model/problem.h"
#include "model/record.h"
#include "model/uuid.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

namespace quillbox::basics_test {
namespace {

TEST(Uuid, RandomIdsAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 10'000; ++i) {
        const Uuid id = Uuid::random();
        // The high half of byte 6 holds the version and the top two bits of byte 8 the variant:
        // 0x4F >> 4 is 4, and 0xA7 >> 6 is 2, so byte 8 lies between 0x80 and 0xBF.
        EXPECT_EQ(id.bytes[6] >> 4, 4);
        EXPECT_EQ(id.bytes[8] >> 6, 2);
        seen.insert(id.text());
    }
    // A set drops repeats, so one id drawn twice would leave fewer than 10,000 texts.
    EXPECT_EQ(seen.size(), 10'000u);
}

TEST(Uuid, ReadsOnlyTheStrictForm) {
    const auto id = Uuid::parse("0a1b2c3d-4e5f-4061-8273-8495A6B7C8D9");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9");
    EXPECT_EQ(id->bytes[0], 0x0a);
    EXPECT_EQ(id->bytes[15], 0xd9);
    EXPECT_EQ(Uuid::parse(id->text()), id);
    // Not random: a parsed id is kept as it is, whatever its version.
    EXPECT_TRUE(Uuid::parse("00000000-0000-0000-0000-000000000000"));
    // Three of these have the right length of 36, so counting characters would not catch them: the
    // one ending in G, the one with its last dash a place late, and the one with a plus for a
    // dash.
    for (const char* bad :
         {"", "0A1B2C3D4E5F406182738495A6B7C8D9", "{0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}",
          " 0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9", "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9 ",
          "0A1B2C3D-4E5F-4061-8273-8495A6B7C8DG", "0A1B2C3D-4E5F-4061-82738-495A6B7C8D9",
          "0A1B2C3D-4E5F-4061-8273+8495A6B7C8D9", "urn:uuid:0A1B2C3D-4E5F-4061-8273-8495"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Uuid::parse(bad));
    }
}

TEST(Record, StoredCopyIsNamedByIdAndLowerCaseExtension) {
    Record record{.id = *Uuid::parse("0a1b2c3d-4e5f-4061-8273-8495a6b7c8d9"),
                  .title = "Scan",
                  .category = Category::receipts,
                  .year = 2025,
                  .note = "",
                  .mode = Mode::record,
                  .cents = 0,
                  .filename = "Scan.2025.PDF",
                  .hash = "",
                  .posted = std::nullopt,
                  .statement = std::nullopt};
    // The extension is what follows the last dot, in lower case: “Scan.2025.PDF” gives “.pdf”. The
    // id was parsed from lower case and still comes out in capitals.
    EXPECT_EQ(record.leaf(), "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9.pdf");
    EXPECT_FALSE(record.posted);
    EXPECT_FALSE(record.archived);
}

TEST(SystemError, NamesTheFileAndTheReason) {
    struct Case {
        const char* action;
        std::filesystem::path path;
        int code;
        const char* sentence;
    };
    const Case cases[] = {
        {"open", "/backup/Business.json", ENOENT,
         "Could not open “Business.json”: No such file or directory."},
        {"create", "/tmp/Documents/", EEXIST, "Could not create “Documents”: File exists."},
        {"read", "plain.pdf", EIO, "Could not read “plain.pdf”: Input/output error."},
        {"open", "/tmp/bad\xFF.pdf", EACCES, "Could not open “bad\uFFFD.pdf”: Permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const SystemError error = SystemError::of(c.action, c.path, c.code);
        // Only the last part of the path is named. “/tmp/Documents/” ends in a slash and still
        // gives “Documents”, and the byte 0xFF, which UTF-8 never holds, shows as U+FFFD.
        EXPECT_STREQ(error.what(), c.sentence);
        EXPECT_EQ(error.code(), c.code);
        // The parts the window fills into the translated sentence.
        EXPECT_EQ(error.action(), c.action);
        EXPECT_EQ("Could not " + error.action() + " \u201c" + error.name() +
                      "\u201d: " + error.reason() + ".",
                  c.sentence);
    }
}

TEST(Problem, KeepsItsSentenceAndPartsAndSaysTheEnglishWhole) {
    struct Case {
        const char* sentence;
        std::vector<std::string> parts;
        const char* message;
    };
    const Case cases[] = {
        {"Enter a task.", {}, "Enter a task."},
        {"Only %1 of these %2 fit.", {"1,204", "3,000"}, "Only 1,204 of these 3,000 fit."},
        // Parts go in as written: a part holding "%2" is not filled again.
        {"A copy of %1 already exists in %2.",
         {"50%2.pdf", "Maple"},
         "A copy of 50%2.pdf already exists in Maple."},
        // Places are filled by number, in any order; other % signs stay.
        {"%2 then %1, 100%", {"a", "b"}, "b then a, 100%"},
        // A place without a part stays as written.
        {"%1 and %3.", {"x"}, "x and %3."},
        {"Ends in %", {"x"}, "Ends in %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // A row without parts goes through the constructor that takes the sentence alone, so both
        // ways of making a Problem are covered.
        const Problem problem =
            c.parts.empty() ? Problem(std::string(c.sentence)) : Problem(c.sentence, c.parts);
        EXPECT_STREQ(problem.what(), c.message);
        EXPECT_EQ(problem.sentence(), c.sentence);
        EXPECT_EQ(problem.parts(), c.parts);
    }
}

} // namespace
} // namespace quillbox::basics_test
