#pragma once

#include "desk/page.h"
#include "desk/platform.h"
#include "model/firm.h"
#include "storage/library.h"

#include <QObject>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

// The one state holder of the window. Fields are public and are the whole
// truth the screens draw from; every action ends by emitting `changed()`. A
// screen that writes a field (a text field bound to `query`, say) calls
// `notify()` afterwards.
class Desk final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Desk)

public:
    using Path = std::filesystem::path;

    explicit Desk(Platform& platform, QObject* parent = nullptr);
    ~Desk() override;

    // State, in declaration order.
    std::optional<Library> lib;
    std::vector<Firm> firms;
    int pos = 0;
    Page page = Page::home;
    std::optional<Sheet> modal;
    std::optional<std::string> issue;
    std::int64_t year;
    std::string query;
    std::string cat = "All categories";
    bool allYears = false;
    Firm firm;
    bool editing = false;
    Step task;
    Record rec;
    std::string amount;
    std::vector<Path> inputs;
    bool backup = false;
    std::optional<Path> preview;
    std::string banner;
    std::string trouble;
    std::optional<Step> removed;

    // Primitives.
    // The selected business, or null when `pos` is out of range.
    const Firm* current() const;
    // Clears query, cat, allYears, removed and banner.
    void reset();
    // Runs `body`; a raised error's description goes into `issue`.
    void attempt(const std::function<void()>& body);
    // Saves `firm` into a copy of `firms` (appended when new, else at `pos`)
    // and replaces `firms` only when the save succeeded. A new business is
    // selected, the page settings reset and the page set to home. Raises
    // Problem("Library unavailable.") without a library, or the save's error.
    void commit(const Firm& firm, bool isNew = false);

    // Start-up: opens and loads the library at `root` (default: the user's
    // data folder + "Quillbox"); on failure sets `trouble`. Runs once per
    // desk; later calls do nothing. Open requests held until now are handled
    // right after a successful start-up.
    void start();
    void start(const Path& root);
    static Path defaultRoot();

    // Editing actions.
    std::vector<Path> chooser(bool folders, bool several);
    void beginRecord(bool import);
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
    // or the desk is busy, is ignored.
    void openRequest(const QUrl& url);
    void restore();
    // Closes the export sheet and, one turn of the event loop later, asks for
    // a folder and writes the packet (or backup), then reveals it.
    void exportFirm();

    // Checklist actions on the selected business.
    void beginTask();                // "Add task"
    void editTask(const Step& step); // "Edit"
    void toggleTask(const Uuid& id); // the check-off button
    void removeTask(const Step& step);
    void undoRemove();
    void saveCalendar(); // "Save upcoming dates for Calendar…"

    // Documents actions.
    void openPreview(const Record& record);
    void toggleArchive(const Record& record);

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

    // Emits changed(); for screens that wrote a field.
    void notify() { emit changed(); }

signals:
    void changed();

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

    void saveFirm();
    void saveTask();
    void saveRecord();
    // The part of the export that runs after the sheet has closed.
    void finishExport(const Firm& business, std::optional<std::int64_t> packetYear);

    Platform& platform_;
    bool started_ = false;
    int busy_ = 0;
    int depth_ = 0;
    std::vector<QUrl> held_; // open requests that arrived before start-up
    // The structure the business sheet's new working copy got its checklist for.
    std::string madeWith_;
};

} // namespace quillbox
