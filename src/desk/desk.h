#pragma once

#include "desk/bank.h"
#include "desk/history.h"
#include "desk/page.h"
#include "desk/platform.h"
#include "desk/revisions.h"
#include "desk/state.h"
#include "desk/year_sheet.h"
#include "exchange/verify.h"
#include "model/firm.h"
#include "model/tables.h"
#include "model/vocabulary.h"
#include "storage/check.h"
#include "storage/fd.h"
#include "storage/library.h"
#include "storage/progress.h"

#include <QObject>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

class Worker;

// The one state holder of the window. Its state is its own: the screens read
// it (state() or the part they show, and firms()) and are told of every
// change (`changed()`); they change it only through the actions and setters
// below. A job never reads it: it is given what it needs when it starts (a
// snapshot of the businesses, copies of the rest).
class Desk final : public QObject, private DeskState {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Desk)

public:
    using Path = std::filesystem::path;

    explicit Desk(Platform& platform, QObject* parent = nullptr);
    ~Desk() override;

    // The state, whole or by the part a screen shows.
    const DeskState& state() const { return *this; }
    const RecordsState& records() const { return *this; }
    const ChecklistState& checklist() const { return *this; }
    const ExchangeState& exchange() const { return *this; }
    const BankState& bank() const { return *this; }
    const IntegrityState& integrity() const { return *this; }
    const VersionsState& earlier() const { return *this; }
    // The businesses, in the library's order.
    const std::vector<Firm>& firms() const { return *firms_; }

    // Primitives.
    // The selected business, or null when `pos` is out of range.
    const Firm* current() const;
    // Clears query, cat, allYears, removed and banner.
    void reset();
    // Runs `body`; a raised error's description goes into `issue`.
    void attempt(const std::function<void()>& body);
    // Saves the list with `firm` in it (appended when new, else at `pos`)
    // and puts `firm` into `firms` only when the save succeeded. A new
    // business is selected, the page settings reset and the page set to
    // home; then `then` runs. Raises Problem("Library unavailable.") without
    // a library, or the save's error. When the index on disk is larger than
    // `largeIndex`, the save runs as the job "Saving", and the replacement
    // and `then` follow when it has succeeded (its failure goes into
    // `issue`). The list is not copied: the job reads the other businesses
    // in a snapshot of them taken when it starts. `records` names the
    // records the action changed or added when it knows them (none for a
    // checklist change); without it each record is compared with the one it
    // replaces to tell the lists what changed.
    using Changed = std::optional<std::vector<Uuid>>;
    void commit(Firm firm, bool isNew = false, std::function<void()> then = nullptr,
                Changed records = std::nullopt);
    static constexpr std::uintmax_t largeIndex = std::uintmax_t{4} << 20;

    // Start-up: opens and loads the library at `root` (default: the user's
    // data folder + "Quillbox"); on failure sets `trouble`. Runs once per
    // desk; later calls do nothing. Open requests held until now are handled
    // right after a successful start-up.
    void start();
    void start(const Path& root);
    static Path defaultRoot();
    // The library folder: the one start-up opened or tried to open, else the
    // default. Shown by "About Quillbox" even when the library did not open.
    Path libraryFolder() const;
    // Shows the library folder in the file manager.
    void revealLibrary();

    // Editing actions.
    void beginRecord(bool import);
    // Files dropped on the window: the entry sheet for them, as the import
    // chooser opens it. Ignored without a selected business, while a sheet is
    // open or while the desk is busy.
    void dropFiles(const std::vector<Path>& files);
    void editRecord(const Record& record);
    void editFirm(const Firm& business);
    void save();

    // Exchange actions.
    void newFirm(const std::optional<Path>& plan = std::nullopt);
    // "Open a starter plan…": a one-file chooser, then newFirm with the file.
    void openPlan();
    // An open request from the desktop: file URLs ending exactly in
    // ".quillboxplan" open the business sheet prefilled from the plan; every
    // other request, and any request while a sheet is open, `trouble` is set
    // or a dialog runs, is ignored. A request that arrives during a job is
    // held and handled by these rules when the job ends.
    void openRequest(const QUrl& url);
    void restore();
    // Closes the export sheet and, one turn of the event loop later, asks for
    // a folder and writes the packet (or backup), then reveals it.
    void exportFirm();

    // Integrity and proof.
    bool canCheck() const;  // a library with businesses, no sheet, not busy
    bool canVerify() const; // a library, no sheet, not busy
    void checkLibrary();    // "Check library…": the check as a job, then its sheet
    // "Replace from original…" on the check's row of a missing or changed copy.
    void replaceCopy(const Uuid& firmId, const Uuid& recordId);
    // "Show in file manager" on the row of a file that no entry names.
    void showStray(const Uuid& firmId, const std::string& name);
    void verifyFolder(); // "Verify an exported folder…": a folder chooser, a job, its sheet

    // Checklist actions on the selected business.
    void beginTask();                // "Add task"
    void editTask(const Step& step); // "Edit"
    void toggleTask(const Uuid& id); // the check-off button
    void removeTask(const Step& step);
    // The task panel's "Undo" after a removal: the same as undo().
    void undoRemove();
    void saveCalendar(); // "Save upcoming dates for Calendar…"

    // The printed summary of the selected year (desk/summary.cpp). `Layout`
    // lays a sheet out as a PDF document's bytes, on the job thread.
    using Layout = std::function<std::string(const YearSheet&, Progress&)>;
    // Makes the sheet of the selected business's year as it is now, when
    // called: on a job's thread, as it holds a snapshot of the businesses and
    // never the desk. Empty without a selected business.
    std::function<YearSheet()> yearSheet() const;
    // "Save summary as PDF…": a save panel, then the job "Saving the summary"
    // lays the sheet out and writes the file atomically; a banner when done.
    void saveSummary(Layout layout);

    // Documents actions.
    void openPreview(const Record& record);
    void toggleArchive(const Record& record);

    // Bank statements (desk/bank.cpp). "Import bank statement…": a one-file
    // chooser, then the column sheet (CSV) or the preview (OFX, QFX).
    void importStatement();
    void mapStatement(const bank::Mapping& mapping); // the column sheet's controls
    void checkTransaction(std::size_t row, bool on);
    void checkAllTransactions(bool on);
    // The category of one row's entry, and of every checked row's at once
    // (which also becomes the statement's `category`).
    void setRowCategory(std::size_t row, const CategoryTerm& category);
    void categorizeChecked(const CategoryTerm& category);

    // "Attach document…" on an entry of the selected business that has no
    // document: a one-file chooser, then attachFile. attachFile makes `file`
    // the entry's verified copy as an import makes one (a job, all or
    // nothing; a file already in the business is refused with the import's
    // sentence); the entry gets its file name and digest and keeps the rest.
    // An entry that is gone or has a document already is refused with a
    // sentence. An entry sheet open on the entry takes the file into its draft.
    void attachDocument(const Uuid& entry);
    void attachFile(const Uuid& entry, const Path& file);
    // Files dropped onto the card of record `entry`: one file on an entry
    // without a document is attached to it; anything else is dropped as on
    // the window (dropFiles).
    void dropOnRecord(const Uuid& entry, const std::vector<Path>& files);

    // Undo and redo of committed changes (desk/undo.cpp). Each is a save like
    // any other; a step that can no longer be taken (the library is not the
    // state it left, or a stored copy it brings back is missing) goes with a
    // sentence in `issue` and nothing is saved.
    bool canUndo() const; // a library, no sheet, not busy, a step to undo
    bool canRedo() const;
    // The name of the next step ("Archive “Invoice 12”"); empty without one.
    std::string undoName() const;
    std::string redoName() const;
    void undo();
    void redo();

    // Earlier versions (desk/earlier.cpp). "Earlier versions…": lists them
    // and opens their sheet; selecting one reads it and the one before on
    // the job thread (a selection made meanwhile is read next).
    bool canOpenVersions() const; // a library, no sheet, not busy
    void openVersions();
    void selectVersion(std::size_t index);
    // "Restore this version": the whole library as it was (the current
    // state becomes a version, and the step can be undone).
    void restoreVersion();
    // "Restore as a new business": the business `firm` of the selected
    // version beside the current ones, with a fresh id and its own copies.
    void restoreVersionFirm(const Uuid& firm);

    // Selection, sheets and messages.
    void select(int position);        // the business picker: reset, page home
    void show(Page target);           // a page button: page, then reset
    void openExport(bool fullBackup); // sets `backup`, opens the export sheet
    void reviewEntries();             // reset, then page files
    void dismiss();                   // closes the sheet and empties `inputs`
    void clearIssue();
    void clearBanner();

    // Held while a dialog of the desk or the window runs its own event loop;
    // open requests that arrive meanwhile are ignored.
    class Hold {
    public:
        explicit Hold(Desk& desk)
            : desk_(desk) {
            ++desk_.busy_;
        }
        ~Hold() { --desk_.busy_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Desk& desk_;
    };
    bool busy() const { return busy_ > 0; }

    // Long work. `run` starts `work` on the desk's one job thread and returns;
    // the desk is busy (busy() is true, actions wait, open requests are held)
    // until the outcome has been applied on this thread, one turn of the event
    // loop after the work ended: `done` when it returned, `failed` with the
    // error when it raised (without `failed` the error's sentence goes into
    // `issue`), nothing when it was stopped before its commit point. The work
    // reads only what it captured by value, and may read `*lib` (the library
    // is not replaced while a job runs); it never touches the desk. Its
    // results go to `done` through state both closures share. Changes are
    // emitted when the job starts and when it ends. One job at a time: `run`
    // raises Problem while one runs.
    void run(std::string title, std::function<void(Progress&)> work, std::function<void()> done,
             std::function<void(const std::exception&)> failed = nullptr);
    // The running job, or null.
    struct Job {
        std::string title; // names the action: "Importing files"
        // Read from any thread; Progress::stop asks the work to stop.
        std::shared_ptr<Progress> progress;
    };
    const Job* job() const;
    bool working() const { return job() != nullptr; }
    // Asks the running job to stop (Cancel); its outcome is applied as usual.
    void stopJob();
    // Blocks until the running job's work has ended, then applies its
    // outcome at once (tests that need no event loop).
    void wait();
    // The window is closing: stops a running job, waits for its unwind and
    // drops its outcome (what it committed before the stop stays on disk).
    void shutdown();

    // Which records changed, for the screens' lists (never stored).
    const Revisions& revisions() const { return revisions_; }

    // The drafts of the sheets, as the user types them.
    void setFirmName(const std::string& name);
    void setFirmStructure(const StructureTerm& structure);
    void setFirmLocation(const std::string& location);
    void setTaskTitle(const std::string& title);
    // No due date also ends the yearly repeat.
    void setTaskDue(std::optional<Instant> due);
    void setTaskRepeats(bool yearly);
    void setRecordTitle(const std::string& title);
    void setRecordCategory(const CategoryTerm& category);
    void setRecordYear(std::int64_t taxYear);
    void setRecordMode(Mode mode);
    void setRecordPosted(std::optional<Instant> posted);
    void setRecordNote(const std::string& note);
    void setAmount(const std::string& typed);
    void setStatementCategory(const CategoryTerm& category); // without a statement: nothing
    void setStatementKeep(bool keep);                        // without a statement: nothing

    // The records' filters and the tax year shown.
    void setQuery(const std::string& text);
    void setCategory(std::optional<CategoryTerm> category); // nothing: every category
    void setAllYears(bool on);
    void setYear(std::int64_t shown);
    // "See all" of the task panel: the tasks page, without a reset, so an
    // offered undo stays.
    void seeAllTasks();

signals:
    void changed();
    // A job started or ended (emitted before the change of its end).
    void jobStarted();
    void jobEnded();

private:
    // Emits changed() once, when the outermost action running ends.
    class Change {
    public:
        explicit Change(Desk& desk)
            : desk_(desk) {
            ++desk_.depth_;
        }
        ~Change() {
            if (--desk_.depth_ == 0) {
                emit desk_.changed();
            }
        }
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        Desk& desk_;
    };

    // The same as commit for a change of the selected business's checklist
    // alone: `steps` becomes its checklist once saved; its records are
    // neither copied nor changed.
    void commitSteps(std::vector<Step> steps, std::function<void()> then = nullptr);
    // Throws the sentence that says why nothing may be committed now: no
    // library, a job running, or (unless `isNew`) no selected business.
    void mayCommit(bool isNew) const;
    // The platform's chooser, the desk held busy while it runs.
    std::vector<Path> chooser(const Platform::Panel& panel);
    void saveFirm();
    void saveTask();
    void saveRecord();
    // The entry sheet for a new entry of `files` (none: a manual entry).
    void prepareRecord(std::vector<Path> files);
    // The entry sheet's files imported into the selected business as new
    // entries made from `entry`, with the save, as one job: the copies are
    // made and proved, then the index names them; a failure or a stop before
    // the index is replaced takes the copies out again. The business is
    // copied on the job thread, from the snapshot.
    void importFiles(const Record& entry);
    // The end of a successful save of the entry sheet.
    void savedRecord(const Record& entry);
    // Whether the index on disk is larger than `largeIndex`.
    bool largeLibrary() const;
    // Runs `save` (given the job's progress, or none), here for a small
    // library and as a job for a large one, so the window keeps answering;
    // once it has succeeded, `apply` puts the change into the desk and
    // `then` follows. A failed save applies nothing.
    void saveThen(std::function<void(Progress*)> save, std::function<void()> apply,
                  std::function<void()> then);
    // Brings a business back as a new one beside the others, as one job:
    // `make` reads it and stages its copies (a backup's restore, an earlier
    // version's), the save names it, and `then` follows with it added and
    // selected. A failure or a stop before the save takes the copies out
    // again. `step` names it in the history when given.
    using MakeFirm = std::function<Firm(const Library&, Library::Attached&, Progress&)>;
    void restoreAsNew(const std::string& title, MakeFirm make, std::function<void()> then,
                      std::function<std::string(const Firm&)> step = nullptr);
    // Applies a saved business at `at` that gained `added` new records in
    // front of its own, which stayed as they were: nothing is compared, so
    // it costs the same at 99,999 records as at ten.
    void adoptFront(Firm business, std::size_t at, std::size_t added, const std::string& step = {});
    // A committed change goes into the history (and the removed task's offer
    // ends: it is no longer the last change).
    void remember(HistoryStep step);
    // The whole list replaced by `list` (an undone restore, an earlier
    // version); true when the selection moved, as it was past the list's end.
    bool replaceList(std::vector<Firm> list);
    // Takes the next step back (undo) or again (redo).
    void takeStep(bool back);
    // Reads the selected version and the one before it as a job.
    void readVersion();
    // Applies a business that was saved: appended and selected when new, as
    // `commit` says, else put at position `at` of `firms`. `step` names the
    // change in the history when given (else it is named by what changed).
    void install(Firm business, bool isNew, std::size_t at, const Changed& records,
                 const std::string& step = {});
    void previewStatement(); // the column sheet's confirm
    void saveStatement();    // the preview's confirm: entries (and the file) in one save
    // The part of the export that runs after the sheet has closed.
    void finishExport(const Firm& business, std::optional<std::int64_t> packetYear);

    struct Running;
    // Applies the outcome of job `id` if it is still the running one.
    void complete(std::uint64_t id);
    // Stops a running job, waits for its end and ends the job thread; the
    // outcome is dropped (the desk is being destroyed).
    void halt() noexcept;

    // The businesses as they are now, for a job to read: what it holds is
    // never changed, however the desk's list changes meanwhile.
    using Firms = std::shared_ptr<const std::vector<Firm>>;
    Firms snapshot() const { return firms_; }
    // The list, to be changed: first copied when a snapshot of it is held.
    std::vector<Firm>& firmsToChange();

    // Tests set up states no action reaches (a business without a save, a
    // message) through this door; the window has none.
    friend struct DeskDoor;

    std::shared_ptr<std::vector<Firm>> firms_ = std::make_shared<std::vector<Firm>>();
    Platform& platform_;
    Revisions revisions_;
    History history_;
    std::shared_ptr<Running> running_;
    std::uint64_t jobs_ = 0;
    std::unique_ptr<Worker> worker_;
    bool started_ = false;
    std::optional<Path> root_; // the folder start-up was given
    int busy_ = 0;
    int depth_ = 0;
    std::vector<QUrl> held_; // open requests that arrived before start-up or during a job
    // The structure the business sheet's new working copy got its checklist for.
    StructureTerm madeWith_;
};

} // namespace quillbox
