/*
 * Checks how starter plans come in and how backups and tax packets go out and come back. A plan
 * reaches the new business sheet through newFirm(), the chooser or an open request, and a request
 * is ignored when the desk is not free to take it. An export first closes its sheet, then asks for
 * a folder from the event loop, so tests must process events and settle before they look at
 * results. Failed or cancelled operations are compared with the state, notice and files from
 * before.
 */
#include "support.h"

#include "exchange/packet.h"
#include "model/messages.h"

#include <QCoreApplication>

namespace quillbox::testing::exchange_test {
namespace {

constexpr const char* corporationPlan =
    R"({"version":1,"structure":"Corporation","location":"Texas"})";

QUrl fileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// Set-up writes only the plan file and does not start the desk, so each test chooses its own
// start; one sends requests before it.
class Exchange : public DeskTest {
protected:
    fs::path plan = scratch / "plans" / "Bakery.quillboxplan";
    void SetUp() override { put(plan, corporationPlan); }
};

TEST_F(Exchange, NewBusinessSheets) {
    startWith({});
    // Set to true so the check below proves that newFirm() clears it.
    DeskDoor::state(desk).editing = true;
    desk.newFirm();
    const Uuid first = desk.state().firm.id;
    EXPECT_FALSE(desk.state().editing);
    EXPECT_EQ(desk.state().firm.name, "");
    EXPECT_EQ(desk.state().firm.structure, Structure::singleMemberLlc);
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    desk.dismiss();
    desk.newFirm();
    EXPECT_NE(desk.state().firm.id, first);

    // A plan fills structure and location; the checklist follows the
    // structure only when the business is saved.
    desk.dismiss();
    desk.newFirm(plan);
    EXPECT_EQ(desk.state().firm.name, "");
    EXPECT_EQ(desk.state().firm.structure, Structure::corporation);
    EXPECT_EQ(desk.state().firm.location, "Texas");
    EXPECT_EQ(titles(desk.state().firm.steps),
              titles(Firm::init("", Structure::singleMemberLlc, "").steps));
    desk.setFirmName("Harbor Bakery");
    desk.save();
    settle();
    ASSERT_FALSE(desk.state().issue);
    EXPECT_EQ(titles(desk.current()->steps),
              titles(Firm::init("", Structure::corporation, "").steps));
    expectSaved();
}

TEST_F(Exchange, PlansThatCannotBeRead) {
    startWith({});
    // At 8192 bytes the file is already too large. It holds no JSON either, yet the sentence is
    // the one about size, so size is judged before content.
    put(scratch / "big.quillboxplan", std::string(8192, ' '));
    put(scratch / "old.quillboxplan", R"({"version":2,"structure":"Corporation","location":""})");
    struct Case {
        fs::path file;
        std::string issue;
    };
    const Case cases[] = {
        {scratch / "big.quillboxplan", "Choose a small Quillbox plan."},
        {scratch / "old.quillboxplan", "The plan format is unsupported."},
        {scratch / "none.quillboxplan",
         "Could not open “none.quillboxplan”: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        desk.clearIssue();
        desk.newFirm(c.file);
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_FALSE(desk.state().modal);
        // The working business keeps its defaults, so a refused plan is not applied in part.
        EXPECT_EQ(desk.state().firm.structure, Structure::singleMemberLlc);
        EXPECT_EQ(desk.state().firm.location, "");
    }
    EXPECT_TRUE(desk.firms().empty());
    EXPECT_FALSE(fs::exists(root / "library.json"));
}

TEST_F(Exchange, OpenPlanAsksForOneFile) {
    startWith({});
    // No answer is queued, which stands for a cancelled chooser. The question is still recorded,
    // so the next one is asked[1].
    desk.openPlan();
    EXPECT_FALSE(desk.state().modal);
    platform.answers.push_back({plan});
    desk.openPlan();
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    EXPECT_EQ(desk.state().firm.location, "Texas");
    ASSERT_EQ(platform.asked.size(), 2u);
    EXPECT_FALSE(platform.asked[1].folders);
    EXPECT_FALSE(platform.asked[1].several);
    EXPECT_EQ(platform.asked[1].title, "Open a starter plan");
    EXPECT_EQ(platform.asked[1].filters,
              std::vector<std::string>{"Starter plans (*.quillboxplan)"});
}

TEST_F(Exchange, OpenRequestsThatAreIgnored) {
    startWith({});
    const fs::path upper = scratch / "plans" / "Bakery.QUILLBOXPLAN";
    const fs::path hidden = scratch / "plans" / ".quillboxplan";
    // Both files hold a valid plan, so only their names can be the cause of the refusal: capitals
    // in the extension, and a name that is nothing but the extension.
    put(upper, corporationPlan);
    put(hidden, corporationPlan);
    const auto send = [&](const QUrl& url) { desk.openRequest(url); };
    struct Case {
        const char* name;
        QUrl url;
        std::function<void(const QUrl&)> deliver;
    };
    const Case cases[] = {
        {"web address", QUrl("https://example.com/Bakery.quillboxplan"), send},
        {"letter case", fileUrl(upper), send},
        {"no extension", fileUrl(hidden), send},
        {"sheet open", fileUrl(plan),
         [&](const QUrl& url) {
             desk.beginRecord(false);
             desk.openRequest(url);
         }},
        {"trouble set", fileUrl(plan),
         [&](const QUrl& url) {
             // Trouble is set only around the request and cleared again, or the later cases would
             // be refused for this reason instead of their own.
             DeskDoor::state(desk).trouble = "Could not open the library.";
             desk.openRequest(url);
             DeskDoor::state(desk).trouble.clear();
         }},
        {"busy", fileUrl(plan),
         [&](const QUrl& url) {
             // The desk is busy for as long as hold lives, here until the lambda returns, so the
             // request falls inside that time.
             Desk::Hold hold(desk);
             desk.openRequest(url);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each new business sheet gets a fresh id, so an unchanged id shows that the request did
        // not replace the working business, even unseen.
        const Uuid working = desk.state().firm.id;
        c.deliver(c.url);
        // Not a check for no sheet at all: in the "sheet open" case the record sheet is rightly
        // still there.
        EXPECT_NE(desk.state().modal, Sheet::firm);
        EXPECT_EQ(desk.state().firm.id, working);
        EXPECT_FALSE(desk.state().issue);
        desk.dismiss();
    }

    // A request that arrives while a chooser is shown is ignored too.
    platform.during = [&] { desk.openRequest(fileUrl(plan)); };
    desk.openPlan();
    EXPECT_FALSE(desk.state().modal);

    platform.during = nullptr;
    // The same request now opens the sheet, so the refusals above came from the desk's state and
    // not from the plan.
    desk.openRequest(fileUrl(plan));
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    EXPECT_EQ(desk.state().firm.structure, Structure::corporation);
}

TEST_F(Exchange, OpenRequestWithABadPlanSetsTheIssue) {
    startWith({});
    // The request is acceptable by name and state but the content is not, so it ends in an issue
    // instead of being ignored.
    put(plan, "{}");
    desk.openRequest(fileUrl(plan));
    ASSERT_TRUE(desk.state().issue);
    EXPECT_FALSE(desk.state().modal);
}

TEST_F(Exchange, OpenRequestsBeforeStartUp) {
    const fs::path second = scratch / "plans" / "Books.quillboxplan";
    put(second, R"({"version":1,"structure":"Partnership","location":"Ohio"})");
    // Requests made before start() are kept until the library is open. Of the two, the first one
    // shows: the location is Texas, where the second plan would give Ohio.
    desk.openRequest(fileUrl(plan));
    desk.openRequest(fileUrl(second));
    EXPECT_FALSE(desk.state().modal);
    desk.start(root);
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    EXPECT_EQ(desk.state().firm.location, "Texas");

    // After a failed start-up they are dropped, and later ones are ignored.
    Scratch other;
    // An index cut off after its first brace makes start-up fail. A second desk and scratch folder
    // keep this apart from the desk started above.
    put(other / "Quillbox" / "library.json", "{");
    FakePlatform quiet;
    Desk failed(quiet);
    failed.openRequest(fileUrl(plan));
    failed.start(other / "Quillbox");
    ASSERT_NE(failed.state().trouble, "");
    failed.openRequest(fileUrl(plan));
    EXPECT_FALSE(failed.state().modal);
    EXPECT_FALSE(failed.state().issue);
}

class Backups : public DeskTest {
protected:
    fs::path backup;
    // Imports one document and then calls exportFirm() directly, not through the desk, so the
    // platform has recorded only the import's question. Passing std::nullopt instead of a year
    // makes a full backup; a year would make a tax packet.
    void SetUp() override {
        Firm firm = business("Harbor Bakery");
        startWith({firm});
        platform.answers.push_back({source("Lease.pdf", "lease")});
        desk.beginRecord(true);
        desk.save();
        settle();
        ASSERT_FALSE(desk.state().issue);
        fs::create_directories(scratch / "out");
        backup = exportFirm(*desk.state().lib, *desk.current(), scratch / "out", std::nullopt);
        // A marker: operations that fail or are cancelled must leave this notice standing.
        DeskDoor::state(desk).banner = "Earlier notice.";
    }
};

TEST_F(Backups, RestoreAddsASeparateBusiness) {
    DeskDoor::state(desk).page = Page::tax;
    platform.answers.push_back({backup});
    desk.restore();
    settle();
    ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
    ASSERT_EQ(desk.firms().size(), 2u);
    EXPECT_EQ(desk.state().pos, 1);
    EXPECT_EQ(desk.state().page, Page::home);
    EXPECT_EQ(desk.state().banner, "Backup verified and restored as a separate business.");
    // The restored business gets an id of its own. Its folder is named after that id, so its
    // copies stay apart from those of the business it came from.
    EXPECT_NE(desk.firms()[1].id, desk.firms()[0].id);
    EXPECT_EQ(listing(root / desk.firms()[1].id.text()).size(), 1u);
    ASSERT_EQ(platform.asked.size(), 2u);
    EXPECT_TRUE(platform.asked[1].folders);
    EXPECT_FALSE(platform.asked[1].several);
    EXPECT_EQ(platform.asked[1].title, "Choose a backup folder to restore");
    expectSaved();
}

TEST_F(Backups, RestoresThatChangeNothing) {
    fs::create_directories(scratch / "empty");
    const auto before = listing(root);
    const std::string index = slurp(root / "library.json");
    struct Case {
        const char* name;
        std::vector<fs::path> answer;
        std::function<void()> arrange;
        std::optional<std::string> issue;
    };
    // The last case must stay last: it changes the business in memory and nothing sets the version
    // back.
    const Case cases[] = {
        {"cancelled", {}, [] {}, std::nullopt},
        {"no Business.json",
         {scratch / "empty"},
         [] {},
         "Could not open “Business.json”: No such file or directory."},
        {"index cannot be saved",
         {backup},
         [&] { DeskDoor::firms(desk)[0].version = 2; },
         std::string(messages::invalidLibrary)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.clearIssue();
        platform.answers.push_back(c.answer);
        c.arrange();
        desk.restore();
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_EQ(desk.firms().size(), 1u);
        EXPECT_EQ(desk.state().pos, 0);
        EXPECT_EQ(desk.state().banner, "Earlier notice.");
        // The same listing as before means that a restore whose index could not be saved leaves no
        // folder behind.
        EXPECT_EQ(listing(root), before);
        EXPECT_EQ(slurp(root / "library.json"), index);
    }
}

TEST_F(Backups, ExportRunsAfterTheSheetHasClosed) {
    const fs::path destination = scratch / "packets";
    fs::create_directories(destination);
    struct Case {
        bool backup;
        std::string prefix;
        std::string title;
    };
    for (const auto& c :
         {Case{false, "Quillbox Tax packet 2024 ", "Choose where to save the tax packet"},
          Case{true, "Quillbox Business backup ", "Choose where to save the backup"}}) {
        SCOPED_TRACE(c.prefix);
        // Set on each turn, because the turn before left the year at 1999.
        desk.setYear(2024);
        desk.openExport(c.backup);
        EXPECT_EQ(desk.state().modal, Sheet::exporting);
        const std::size_t asked = platform.asked.size();
        platform.answers.push_back({destination});
        desk.exportFirm();
        EXPECT_FALSE(desk.state().modal);
        EXPECT_EQ(platform.asked.size(), asked);
        EXPECT_TRUE(desk.busy());
        desk.setYear(1999); // the export keeps what was selected when it started
        // exportFirm() only schedules the folder question, so that the sheet can close first.
        // Processing events lets the chooser ask, and settle() then waits for the export job.
        QCoreApplication::processEvents();
        settle();
        EXPECT_FALSE(desk.busy());
        ASSERT_FALSE(desk.state().issue) << *desk.state().issue;
        ASSERT_EQ(platform.reveals.size(), 1u);
        const fs::path folder = platform.reveals.front();
        EXPECT_EQ(folder.parent_path(), destination);
        EXPECT_EQ(folder.filename().string().rfind(c.prefix, 0), 0u) << folder;
        EXPECT_EQ(desk.state().banner, "Saved " + folder.filename().string() + ".");
        EXPECT_TRUE(platform.asked.back().folders);
        EXPECT_FALSE(platform.asked.back().several);
        EXPECT_EQ(platform.asked.back().title, c.title);
        // Emptied so that the next turn again finds exactly one revealed folder.
        platform.reveals.clear();
        fs::remove_all(folder);
    }
}

TEST_F(Backups, ExportsThatWriteNothing) {
    const fs::path destination = scratch / "packets";
    fs::create_directories(destination);
    const Record document = desk.current()->records.front();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<std::string> issue;
    };
    // The changed copy comes last because it is not put back; any later export that includes it
    // would fail too.
    const Case cases[] = {
        {"cancelled", [] {}, std::nullopt},
        {"changed copy",
         [&] {
             platform.answers.push_back({destination});
             put(desk.state().lib->file(*desk.current(), document), "changed");
         },
         std::string(messages::failedVerification)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A tax packet covers one year. Choosing the document's own year makes the export reach
        // the changed copy.
        desk.setYear(document.year);
        desk.openExport(false);
        c.arrange();
        desk.exportFirm();
        QCoreApplication::processEvents();
        settle();
        EXPECT_EQ(desk.state().issue, c.issue);
        EXPECT_FALSE(desk.state().modal);
        EXPECT_EQ(desk.state().banner, "Earlier notice.");
        EXPECT_TRUE(platform.reveals.empty());
        EXPECT_TRUE(listing(destination).empty());
        desk.clearIssue();
    }

    // Without a selected business the sheet stays and nothing is asked.
    DeskDoor::state(desk).pos = 5;
    desk.openExport(false);
    const std::size_t asked = platform.asked.size();
    desk.exportFirm();
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(desk.state().modal, Sheet::exporting);
    EXPECT_EQ(platform.asked.size(), asked);
}

TEST_F(Backups, NoOpenRequestBetweenTheSheetAndTheFolderChooser) {
    const fs::path plan = scratch / "Bakery.quillboxplan";
    put(plan, corporationPlan);
    desk.openExport(true);
    desk.exportFirm();
    // The sheet is closed and the chooser not yet shown, so no sheet blocks the request here. The
    // desk is already busy with the export, and that makes it ignore the request.
    desk.openRequest(fileUrl(plan));
    EXPECT_FALSE(desk.state().modal);
    QCoreApplication::processEvents();
    settle();
    EXPECT_FALSE(desk.state().modal);
    // Once the cancelled export has ended the desk is free, and the same request is taken.
    desk.openRequest(fileUrl(plan));
    EXPECT_EQ(desk.state().modal, Sheet::firm);
}

} // namespace
} // namespace quillbox::testing::exchange_test
