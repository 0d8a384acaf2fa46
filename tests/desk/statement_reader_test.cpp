/*
 * Imports bank statements in several formats up to their preview, with the temporary folder
 * redirected to a watched one, and compares folder listings to show that no file was left outside
 * the library.
 */
#include "support.h"

#include <cstdlib>
#include <set>

namespace quillbox::testing::statement_reader_test {
namespace {

fs::path statement(const char* name) {
    return fs::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / name;
}

// Lists one level only and, unlike listing(), throws when the folder does not exist.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.insert(entry.path().filename().string());
    }
    return found;
}

class StatementReading : public DeskTest {
protected:
    void SetUp() override { startWith({business("Harbor Bakery")}); }
};

// A statement's contents (account numbers, every transaction) are never
// written outside the library: not into the temporary folder the reader is
// given, nor into the system's own.
TEST_F(StatementReading, NothingOfAStatementIsWrittenOutsideTheLibrary) {
    const fs::path temporary = scratch / "tmp";
    fs::create_directories(temporary);
    // The null pointer is kept to tell an unset variable from an empty one, and the text is copied
    // because setenv() may invalidate it.
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved ? saved : "";
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const std::set<std::string> system = names("/tmp");

    for (const char* fixture : {"sgml-1252.ofx", "xml-utf8.qfx", "utf8-bom-amount.csv"}) {
        platform.answers.push_back({source(fixture, slurp(statement(fixture)))});
        desk.importStatement();
        settle();
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        // Some statements first ask for their columns; saving that sheet leads on to the preview.
        if (desk.state().modal == Sheet::bankColumns) {
            desk.save();
            settle();
            ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        }
        EXPECT_EQ(desk.state().modal, Sheet::bankPreview) << fixture;
        EXPECT_FALSE(desk.state().statement->rows.empty()) << fixture;
        desk.dismiss();
    }
    EXPECT_TRUE(names(temporary).empty());
    // Other programs use this folder too, so only names that appeared since the first listing are
    // checked, and only for two telling words.
    for (const std::string& name : names("/tmp")) {
        if (!system.contains(name)) {
            EXPECT_EQ(name.find("ofx"), std::string::npos) << name;
            EXPECT_EQ(name.find("statement"), std::string::npos) << name;
        }
    }
    if (saved) {
        ::setenv("TMPDIR", before.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

} // namespace
} // namespace quillbox::testing::statement_reader_test
