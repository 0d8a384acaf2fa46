#include "support.h"

#include "storage/progress.h"
#include "storage/sys.h"

#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace quillbox::testing::jobs_test {
namespace {

using ::testing::StrEq;

// Reads block until the gate opens: a source held on a latch.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};
Gate* gate = nullptr;

ssize_t gatedRead(int fd, void* buffer, size_t size) {
    {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [] { return gate->open; });
    }
    return ::read(fd, buffer, size);
}

class Jobs : public DeskTest {
protected:
    void SetUp() override { startWith({business("Harbor Bakery")}); }

    // The entry sheet, open for importing `files`.
    void importSheet(const std::vector<fs::path>& files) {
        platform.answers.push_back(files);
        desk.beginRecord(true);
        ASSERT_EQ(desk.state().modal, Sheet::record);
    }
};

TEST_F(Jobs, TheEventLoopTurnsWhileASourceIsHeld) {
    importSheet({source("Invoice.pdf", "invoice")});
    put(scratch / "Bakery.quillboxplan",
        R"({"version":1,"structure":"Corporation","location":"Texas"})");
    Gate held;
    gate = &held;
    sys::Table table = sys::table();
    table.read = gatedRead;
    const sys::Override guard(table);

    desk.save();
    ASSERT_TRUE(desk.working());
    EXPECT_TRUE(desk.busy());
    EXPECT_EQ(desk.job()->title, "Importing files");

    // A queued event is handled while the job cannot have ended.
    bool handled = false;
    QMetaObject::invokeMethod(
        &desk, [&] { handled = true; }, Qt::QueuedConnection);
    while (!handled) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_TRUE(desk.working());

    // An open request waits for the job, then follows the usual rules: the
    // import has closed the entry sheet, so the plan's sheet opens.
    desk.openRequest(QUrl::fromLocalFile(QString::fromStdString(scratch / "Bakery.quillboxplan")));
    EXPECT_EQ(desk.state().modal, Sheet::record);

    held.release();
    settle();
    EXPECT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.current()->records.size(), 1u);
    EXPECT_EQ(desk.state().banner, "Saved 1 verified copies. Your originals are unchanged.");
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    EXPECT_EQ(desk.state().firm.structure, Structure::corporation);
    EXPECT_FALSE(desk.busy());
    expectSaved();
}

TEST_F(Jobs, AStopBeforeTheIndexIsReplacedUnwindsWithoutAlert) {
    importSheet({source("a.pdf", std::string(3 << 20, 'a')), source("b.pdf", "b")});
    const std::string index = slurp(root / "library.json");
    Gate held;
    gate = &held;
    sys::Table table = sys::table();
    table.read = gatedRead;
    const sys::Override guard(table);
    desk.save();
    desk.stopJob();
    EXPECT_TRUE(desk.job()->progress->snapshot().stopping);
    held.release();
    settle();
    EXPECT_FALSE(desk.state().issue);
    EXPECT_EQ(desk.state().modal, Sheet::record);
    EXPECT_EQ(desk.state().inputs.size(), 2u);
    EXPECT_EQ(slurp(root / "library.json"), index);
    EXPECT_THAT(listing(root), ::testing::ElementsAre(".lock", "library.json"));
}

TEST_F(Jobs, OutcomesOfTheWork) {
    struct Case {
        const char* name;
        std::function<void(Progress&)> work;
        const char* issue; // nullptr: none
        bool done;
    };
    const Case cases[] = {
        {"returns", [](Progress&) {}, nullptr, true},
        {"raises", [](Progress&) { throw Problem("Nothing imported."); }, "Nothing imported.",
         false},
        {"stopped", [](Progress&) { throw Stopped(); }, nullptr, false},
        {"stopped after the commit point",
         [](Progress& progress) {
             progress.commit();
             progress.stop();
             progress.point();
         },
         nullptr, true},
        {"raises something else", [](Progress&) { throw 7; },
         "An unexpected error stopped that action.", false},
        {"runs out of memory", [](Progress&) { throw std::bad_alloc(); },
         "There is not enough memory to finish that action. Close other programs and try again.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desk.clearIssue();
        bool done = false;
        int changes = 0;
        const auto connection = QObject::connect(&desk, &Desk::changed, [&] { ++changes; });
        desk.run("Saving", c.work, [&] { done = true; });
        EXPECT_EQ(changes, 1);
        EXPECT_THAT(
            [&] {
                desk.run(
                    "Saving", [](Progress&) {}, [] {});
            },
            ThrowsMessage<Problem>(StrEq("Wait for the current action to finish.")));
        settle();
        QObject::disconnect(connection);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(desk.state().issue, c.issue ? std::optional<std::string>(c.issue) : std::nullopt);
        EXPECT_FALSE(desk.busy());
    }
}

TEST_F(Jobs, WaitAppliesTheOutcomeAtOnce) {
    bool done = false;
    desk.run(
        "Saving", [](Progress&) {}, [&] { done = true; });
    desk.wait();
    EXPECT_TRUE(done);
    EXPECT_FALSE(desk.working());
    // The queued outcome finds the job gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(desk.state().issue);
}

// A save of a small library runs at once; the list is then changed in place:
// the other businesses are neither copied nor moved.
TEST_F(DeskTest, ASaveChangesTheListInPlace) {
    startWith({business("Harbor Bakery"), business("Corner Books")});
    const std::function<void()> actions[] = {
        [&] { desk.toggleTask(desk.firms()[0].steps.front().id); },
        [&] {
            Firm renamed = desk.firms()[0];
            renamed.name = "Harbor Bread";
            desk.commit(std::move(renamed));
        },
    };
    for (const auto& action : actions) {
        const Firm* other = &desk.firms()[1];
        action();
        EXPECT_FALSE(desk.working());
        EXPECT_FALSE(desk.state().issue);
        EXPECT_EQ(&desk.firms()[1], other);
        expectSaved();
    }
    EXPECT_EQ(desk.firms()[0].name, "Harbor Bread");
}

// A library whose index is larger than what is read and saved in passing.
class LargeLibrary : public DeskTest {
protected:
    static Firm crowded(const std::string& name) {
        Firm firm = business(name);
        for (int i = 0; i < 30'000; ++i) {
            Record record;
            record.id = Uuid::random();
            record.title = "Mileage log entry " + std::to_string(i);
            record.category = Category::other;
            record.mode = Mode::record;
            record.year = 2025;
            record.note = "Driven to the supplier and back, as logged in the notebook.";
            firm.records.push_back(std::move(record));
        }
        return firm;
    }
};

TEST_F(LargeLibrary, OpensAndSavesThroughJobs) {
    put(root / "library.json", codec::encode(std::vector<Firm>{crowded("Harbor Bakery")}));
    ASSERT_GT(fs::file_size(root / "library.json"), Desk::largeIndex);
    put(scratch / "Bakery.quillboxplan",
        R"({"version":1,"structure":"Corporation","location":"Texas"})");
    const QUrl plan = QUrl::fromLocalFile(QString::fromStdString(scratch / "Bakery.quillboxplan"));

    desk.openRequest(plan);
    desk.start(root);
    ASSERT_TRUE(desk.working());
    EXPECT_EQ(desk.job()->title, "Opening the library");
    EXPECT_FALSE(desk.state().lib);
    settle();
    ASSERT_TRUE(desk.state().lib) << desk.state().trouble << desk.state().issue.value_or("");
    EXPECT_EQ(desk.state().trouble, "");
    ASSERT_EQ(desk.firms().size(), 1u);
    EXPECT_EQ(desk.firms()[0].records.size(), 30'000u);
    // The request held since before start-up was handled once the library was open.
    EXPECT_EQ(desk.state().modal, Sheet::firm);
    desk.dismiss();

    // What follows a save waits for it, as it followed the blocking save.
    const Step step = desk.current()->steps.front();
    desk.removeTask(step);
    ASSERT_TRUE(desk.working());
    EXPECT_EQ(desk.job()->title, "Saving");
    EXPECT_FALSE(desk.state().removed);
    EXPECT_EQ(desk.firms()[0].steps.front().id, step.id);
    settle();
    ASSERT_TRUE(desk.state().removed);
    EXPECT_EQ(desk.state().removed->id, step.id);
    EXPECT_FALSE(desk.state().issue);
    expectSaved();
}

// The save job's outcome goes to the business it was started for, even when
// another one is chosen while it runs.
TEST_F(LargeLibrary, ASavedBusinessReplacesTheOneItWasMadeFrom) {
    put(root / "library.json",
        codec::encode(std::vector<Firm>{crowded("Harbor Bakery"), business("Corner Books")}));
    desk.start(root);
    settle();
    ASSERT_EQ(desk.firms().size(), 2u);
    const std::vector<Firm> before = desk.firms();
    // A change of the checklist alone, and one of a record.
    const std::function<void()> actions[] = {
        [&] { desk.toggleTask(desk.firms()[0].steps.front().id); },
        [&] { desk.toggleArchive(desk.firms()[0].records.back()); },
    };
    for (const auto& action : actions) {
        desk.select(0);
        // Once the job has let go of its snapshot, the list is changed in
        // place: the other business is neither copied nor moved.
        const Firm* other = &desk.firms()[1];
        action();
        ASSERT_TRUE(desk.working());
        desk.select(1);
        settle();
        EXPECT_EQ(&desk.firms()[1], other);
        EXPECT_FALSE(desk.state().issue);
        EXPECT_EQ(desk.state().pos, 1);
        ASSERT_EQ(desk.firms().size(), 2u);
        EXPECT_EQ(desk.firms()[1], before[1]);
        expectSaved();
    }
    EXPECT_NE(desk.firms()[0].steps.front().done, before[0].steps.front().done);
    EXPECT_NE(desk.firms()[0].records.back().archived, before[0].records.back().archived);
    EXPECT_TRUE(std::equal(before[0].records.begin(), before[0].records.end() - 1,
                           desk.firms()[0].records.begin()));
}

// A save job writes the businesses as they were when it started, however the
// list in memory changes while it runs; the thread sanitizer build checks
// that the job and the desk share nothing they write.
TEST_F(LargeLibrary, ASaveJobWritesTheListAsItWasWhenItStarted) {
    put(root / "library.json",
        codec::encode(std::vector<Firm>{crowded("Harbor Bakery"), crowded("Corner Books")}));
    desk.start(root);
    settle();
    ASSERT_EQ(desk.firms().size(), 2u);
    // A change of the checklist alone, and one of a record.
    const std::function<void()> actions[] = {
        [&] { desk.toggleTask(desk.firms()[0].steps.front().id); },
        [&] { desk.toggleArchive(desk.firms()[0].records.back()); },
    };
    for (const auto& action : actions) {
        const std::vector<Firm> before = desk.firms();
        desk.select(0);
        action();
        ASSERT_TRUE(desk.working());
        // Written while the job may be reading: the other business's records.
        for (Record& record : DeskDoor::firms(desk)[1].records) {
            record.title = "Renamed meanwhile";
        }
        settle();
        EXPECT_FALSE(desk.state().issue);
        const std::vector<Firm> saved = onDisk();
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[0], desk.firms()[0]);
        EXPECT_NE(saved[0], before[0]);
        EXPECT_EQ(saved[1].records.back().title, before[1].records.back().title);
        EXPECT_TRUE(saved[1] == before[1]);
        EXPECT_EQ(desk.firms()[1].records.front().title, "Renamed meanwhile");
        DeskDoor::setFirms(desk, saved);
    }
}

TEST_F(LargeLibrary, AFailedLoadIsTheStartUpFailure) {
    std::string bytes = codec::encode(std::vector<Firm>{crowded("Harbor Bakery")});
    bytes.back() = ',';
    put(root / "library.json", bytes);
    desk.start(root);
    ASSERT_TRUE(desk.working());
    settle();
    EXPECT_FALSE(desk.state().lib);
    EXPECT_THAT(desk.state().trouble,
                ::testing::AllOf(::testing::StartsWith("Could not open the library. "),
                                 ::testing::EndsWith(" Your existing files were left untouched.")));
    EXPECT_FALSE(desk.state().issue);
}

} // namespace
} // namespace quillbox::testing::jobs_test
