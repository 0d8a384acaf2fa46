#include "support.h"

#include "desk/revisions.h"

namespace quillbox::testing::revisions_test {
namespace {

std::vector<Record> records(int count) {
    std::vector<Record> made;
    for (int i = 0; i < count; ++i) {
        Record record;
        record.title = "Entry " + std::to_string(i);
        record.category = Category::other;
        record.mode = Mode::record;
        made.push_back(record);
    }
    return made;
}

// Each way a commit changes the records of a business: exactly the records
// that differ get a new revision, and `latest` moves only then.
TEST(Revisions, OnlyChangedRecordsGetANewRevision) {
    const std::vector<Record> before = records(6);
    struct Case {
        const char* name;
        std::function<void(std::vector<Record>&)> change;
        std::vector<std::size_t> changed; // positions in the list after
    };
    const Record added = records(1).front();
    const Case cases[] = {
        {"nothing", [](auto&) {}, {}},
        {"id", [](auto& r) { r[2].id = Uuid::random(); }, {2}},
        {"title", [](auto& r) { r[2].title += "!"; }, {2}},
        {"category", [](auto& r) { r[2].category = Category::payroll; }, {2}},
        {"year", [](auto& r) { r[2].year = 2031; }, {2}},
        {"note", [](auto& r) { r[2].note = "paid"; }, {2}},
        {"mode", [](auto& r) { r[2].mode = Mode::income; }, {2}},
        {"cents", [](auto& r) { r[2].cents = 1; }, {2}},
        {"filename", [](auto& r) { r[2].filename = "a.pdf"; }, {2}},
        {"hash", [](auto& r) { r[2].hash = std::string(64, 'b'); }, {2}},
        {"archived", [](auto& r) { r[2].archived = true; }, {2}},
        {"posted", [](auto& r) { r[2].posted = 1.0; }, {2}},
        {"first and last",
         [](auto& r) { r.front().note = r.back().note = "x"; },
         {0, 1, 2, 3, 4, 5}},
        {"one in front", [&](auto& r) { r.insert(r.begin(), added); }, {0}},
        {"two in front", [&](auto& r) { r.insert(r.begin(), 2, added); }, {0, 1}},
        {"one removed", [](auto& r) { r.erase(r.begin() + 3); }, {}},
        {"all removed", [](auto& r) { r.clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Revisions revisions;
        revisions.reload();
        std::vector<Record> after = before;
        c.change(after);
        std::vector<std::uint64_t> was;
        for (const Record& record : after) {
            was.push_back(revisions.of(record.id));
        }
        const std::uint64_t latest = revisions.latest();
        revisions.note(before, after);
        EXPECT_EQ(revisions.latest() != latest, after != before);
        for (std::size_t at = 0; at < after.size(); ++at) {
            const bool changed =
                std::find(c.changed.begin(), c.changed.end(), at) != c.changed.end();
            EXPECT_EQ(revisions.of(after[at].id) != was[at], changed) << "at " << at;
        }
    }
}

// A new business's records are all new, even where a record has the id of
// one in another business (a backup restored beside its original); a reload
// makes every record new.
TEST(Revisions, NewBusinessesAndReloadsAreNew) {
    Revisions revisions;
    revisions.reload();
    const std::vector<Record> original = records(3);
    const std::uint64_t loaded = revisions.of(original[1].id);
    revisions.note({}, original);
    EXPECT_NE(revisions.of(original[1].id), loaded);
    const std::uint64_t noted = revisions.of(original[1].id);
    revisions.reload();
    EXPECT_NE(revisions.of(original[1].id), noted);
    EXPECT_NE(revisions.of(original[1].id), loaded);
}

// The run a change replaced, as the lists follow it: told by a commit that
// names its business, and by no other change, which leaves the lists to ask
// each record's revision again.
TEST(Revisions, TellTheRunAChangeReplaced) {
    const Uuid firm = Uuid::random();
    const std::vector<Record> before = records(6);
    const Record added = records(1).front();
    struct Case {
        const char* name;
        std::function<void(std::vector<Record>&)> change;
        std::size_t at, removed, added;
    };
    const Case cases[] = {
        {"an edit", [](auto& r) { r[2].title += "!"; }, 2, 1, 1},
        {"first and last", [](auto& r) { r.front().note = r.back().note = "x"; }, 0, 6, 6},
        {"two in front", [&](auto& r) { r.insert(r.begin(), 2, added); }, 0, 0, 2},
        {"one at the end", [&](auto& r) { r.push_back(added); }, 6, 0, 1},
        {"one removed", [](auto& r) { r.erase(r.begin() + 3); }, 3, 1, 0},
        {"all removed", [](auto& r) { r.clear(); }, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Revisions revisions;
        revisions.reload();
        std::vector<Record> after = before;
        c.change(after);
        const std::uint64_t since = revisions.latest();
        revisions.note(firm, before, after);
        ASSERT_TRUE(revisions.last());
        const Revisions::Span& span = *revisions.last();
        EXPECT_EQ(span.firm, firm);
        EXPECT_EQ(span.since, since);
        EXPECT_EQ(span.at, c.at);
        EXPECT_EQ(span.removed, c.removed);
        EXPECT_EQ(span.added, c.added);
        // A commit that changes nothing leaves the last change as it was.
        revisions.note(firm, after, after);
        ASSERT_TRUE(revisions.last());
        EXPECT_EQ(revisions.last()->since, since);
    }

    // Told by the action: the records it names are new, the others kept.
    Revisions revisions;
    revisions.reload();
    std::vector<Record> after = before;
    after.insert(after.begin() + 1, 2, added);
    after[2].id = Uuid::random();
    const std::uint64_t kept = revisions.of(before[0].id);
    const std::uint64_t since = revisions.latest();
    revisions.splice(firm, 1, 0, after, 2);
    ASSERT_TRUE(revisions.last());
    EXPECT_EQ(revisions.last()->since, since);
    EXPECT_EQ(revisions.last()->at, 1u);
    EXPECT_EQ(revisions.last()->added, 2u);
    EXPECT_EQ(revisions.of(before[0].id), kept);
    EXPECT_EQ(revisions.of(before[5].id), kept);
    EXPECT_EQ(revisions.of(after[1].id), revisions.latest());
    EXPECT_EQ(revisions.of(after[2].id), revisions.latest());

    // Changes that name no run end the last one.
    const std::function<void(Revisions&)> unnamed[] = {
        [&](Revisions& r) { r.mark({before[1].id}); },
        [&](Revisions& r) { r.note(before, after); },
        [](Revisions& r) { r.reload(); },
    };
    for (const auto& change : unnamed) {
        Revisions told;
        told.reload();
        told.note(firm, before, after);
        ASSERT_TRUE(told.last());
        change(told);
        EXPECT_FALSE(told.last());
    }
}

class DeskRevisions : public DeskTest {};

// What the screens key their lists by follows every committed change of a
// record and nothing else, and none of it reaches the stored index.
TEST_F(DeskRevisions, FollowCommitsOfRecordsOnly) {
    Firm firm = business("Harbor Bakery");
    firm.records = records(3);
    startWith({firm});
    ASSERT_FALSE(desk.current()->steps.empty());
    const Record kept = desk.current()->records[0];
    const Record edited = desk.current()->records[1];
    const std::uint64_t keptAt = desk.revisions().of(kept.id);
    const std::uint64_t editedAt = desk.revisions().of(edited.id);

    const auto expectRun = [&](std::uint64_t since, std::size_t at, std::size_t removed) {
        ASSERT_TRUE(desk.revisions().last());
        const Revisions::Span& span = *desk.revisions().last();
        EXPECT_EQ(span.firm, firm.id);
        EXPECT_EQ(span.since, since);
        EXPECT_EQ(span.at, at);
        EXPECT_EQ(span.removed, removed);
        EXPECT_EQ(span.added, 1u);
    };
    std::uint64_t since = desk.revisions().latest();
    desk.editRecord(edited);
    desk.setRecordYear(2031);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.current()->records[1].year, 2031);
    EXPECT_NE(desk.revisions().of(edited.id), editedAt);
    EXPECT_EQ(desk.revisions().of(kept.id), keptAt);
    expectRun(since, 1, 1);

    // A new entry goes in front of the others.
    since = desk.revisions().latest();
    desk.beginRecord(false);
    desk.setRecordTitle("Parking permit");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    ASSERT_EQ(desk.current()->records.size(), 4u);
    EXPECT_EQ(desk.revisions().of(kept.id), keptAt);
    expectRun(since, 0, 0);

    // A checklist change commits the business without changing a record.
    const std::uint64_t latest = desk.revisions().latest();
    desk.toggleTask(desk.current()->steps.front().id);
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.revisions().latest(), latest);

    desk.toggleArchive(desk.current()->records[1]);
    EXPECT_NE(desk.revisions().of(kept.id), keptAt);
    EXPECT_EQ(slurp(desk.state().lib->index()).find("revision"), std::string::npos);
}

// An import tells the lists the run of its new entries in front, which alone
// are new: the entries the business had keep their revisions.
TEST_F(DeskRevisions, ImportTellsItsNewEntries) {
    Firm firm = business("Harbor Bakery");
    firm.records = records(3);
    startWith({firm});
    const std::uint64_t keptAt = desk.revisions().of(firm.records[0].id);
    const std::uint64_t since = desk.revisions().latest();
    platform.answers.push_back(
        {source("a.pdf", "%PDF-1.4 first"), source("b.pdf", "%PDF-1.4 second")});
    desk.beginRecord(true);
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    const std::vector<Record>& now = desk.current()->records;
    ASSERT_EQ(now.size(), 5u);
    ASSERT_TRUE(desk.revisions().last());
    const Revisions::Span& span = *desk.revisions().last();
    EXPECT_EQ(span.firm, firm.id);
    EXPECT_EQ(span.since, since);
    EXPECT_EQ(span.at, 0u);
    EXPECT_EQ(span.removed, 0u);
    EXPECT_EQ(span.added, 2u);
    EXPECT_NE(desk.revisions().of(now[0].id), keptAt);
    EXPECT_NE(desk.revisions().of(now[1].id), keptAt);
    for (std::size_t at = 2; at < now.size(); ++at) {
        EXPECT_EQ(now[at], firm.records[at - 2]);
        EXPECT_EQ(desk.revisions().of(now[at].id), keptAt);
    }
    expectSaved();
}

} // namespace
} // namespace quillbox::testing::revisions_test
