#include "desk/desk.h"
#include "desk/worker.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/tables.h"
#include "model/text.h"
#include "storage/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace quillbox {

namespace {

constexpr std::string_view startFailure =
    "Could not open the library. Your existing files were left untouched. ";

// Below this many records a business is freed in less time than a thread
// takes to start.
constexpr std::size_t asideRecords = 10'000;

// Frees a business that was replaced. Freeing 99,999 records took about 10 ms,
// a tenth of the save before it: a thread of its own does that.
void letGo(Firm old) noexcept {
    if (old.records.size() < asideRecords) {
        return;
    }
    try {
        std::thread([gone = std::move(old)] {}).detach();
    } catch (...) {
        // No thread to be had: freed here, as it leaves.
    }
}

} // namespace

Desk::Desk(Platform& platform, QObject* parent)
    : QObject(parent)
    , platform_(platform) {
    year = nowYear();
    firm = Firm::init("", all<Structure>().front(), "");
    madeWith_ = firm.structure;
    rec.category = Category::other;
    rec.year = year;
    rec.mode = Mode::record;
}

Desk::~Desk() {
    halt();
    // A queued export tail holds the busy depth; drop it while the desk is whole.
    QCoreApplication::removePostedEvents(this);
}

const Firm* Desk::current() const {
    if (pos < 0 || static_cast<std::size_t>(pos) >= firms_->size()) {
        return nullptr;
    }
    return &(*firms_)[static_cast<std::size_t>(pos)];
}

std::vector<Firm>& Desk::firmsToChange() {
    // A job's snapshot is never written: the list it holds is left to it.
    if (firms_.use_count() > 1) {
        firms_ = std::make_shared<std::vector<Firm>>(*firms_);
    }
    return *firms_;
}

void Desk::reset() {
    query.clear();
    cat.reset();
    allYears = false;
    removed.reset();
    banner.clear();
}

void Desk::attempt(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        issue = std::string(messages::outOfMemory);
    } catch (const std::exception& error) {
        issue = error.what();
    } catch (...) {
        issue = "An unexpected error stopped that action.";
    }
}

std::vector<Firm> Desk::committed(const Firm& business, bool isNew) const {
    if (!lib) {
        throw Problem("Library unavailable.");
    }
    if (working()) {
        // The job may be writing the index: nothing else may meanwhile.
        throw Problem("Wait for the current action to finish.");
    }
    std::vector<Firm> next = *firms_;
    if (isNew) {
        next.push_back(business);
    } else {
        // Callers replace only a selected business; never write past the list.
        if (!current()) {
            throw Problem("Choose a business first.");
        }
        next[static_cast<std::size_t>(pos)] = business;
    }
    return next;
}

void Desk::adopt(std::vector<Firm> next, bool isNew) {
    const std::size_t at = isNew ? next.size() - 1 : std::size_t(pos);
    revisions_.note(isNew ? std::vector<Record>() : firms()[at].records, next[at].records);
    firms_ = std::make_shared<std::vector<Firm>>(std::move(next));
    if (isNew) {
        pos = static_cast<int>(firms_->size()) - 1;
        reset();
        page = Page::home;
    }
}

bool Desk::largeLibrary() const {
    return files::sizeOf(lib->index()).value_or(0) > largeIndex;
}

void Desk::install(Firm business, bool isNew, std::size_t at, const Changed& records) {
    if (records && !isNew) {
        revisions_.mark(*records);
    } else {
        revisions_.note(isNew ? std::vector<Record>() : firms()[at].records, business.records);
    }
    std::vector<Firm>& list = firmsToChange();
    if (isNew) {
        list.push_back(std::move(business));
        pos = static_cast<int>(list.size()) - 1;
        reset();
        page = Page::home;
    } else {
        letGo(std::exchange(list[at], std::move(business)));
    }
}

void Desk::commit(Firm business, bool isNew, std::function<void()> then, Changed records) {
    if (!lib) {
        throw Problem("Library unavailable.");
    }
    if (working()) {
        // The job may be writing the index: nothing else may meanwhile.
        throw Problem("Wait for the current action to finish.");
    }
    // Callers replace only a selected business; never write past the list.
    if (!isNew && !current()) {
        throw Problem("Choose a business first.");
    }
    const std::size_t at = isNew ? firms_->size() : static_cast<std::size_t>(pos);
    // The list as it will be, without copying it: the other businesses are
    // read in the snapshot, which nothing changes, the changed one apart.
    auto changed = std::make_shared<Firm>(std::move(business));
    const Library* library = &*lib;
    saveThen(
        [library, all = snapshot(), changed, isNew, at](Progress* progress) {
            std::vector<codec::Part> next = Library::parts(*all);
            if (isNew) {
                next.push_back({changed.get()});
            } else {
                next[at] = {changed.get()};
            }
            library->save({.firms = next, .progress = progress});
        },
        [this, changed, isNew, at, records = std::move(records)] {
            install(std::move(*changed), isNew, at, records);
        },
        std::move(then));
}

void Desk::commitSteps(std::vector<Step> steps, std::function<void()> then) {
    if (!lib) {
        throw Problem("Library unavailable.");
    }
    if (working()) {
        throw Problem("Wait for the current action to finish.");
    }
    if (!current()) {
        throw Problem("Choose a business first.");
    }
    const auto at = static_cast<std::size_t>(pos);
    // The records are read in the snapshot, which nothing changes: only the
    // new checklist is held apart.
    auto changed = std::make_shared<std::vector<Step>>(std::move(steps));
    const Library* library = &*lib;
    saveThen(
        [library, all = snapshot(), changed, at](Progress* progress) {
            std::vector<codec::Part> next = Library::parts(*all);
            next[at].steps = changed.get();
            library->save({.firms = next, .progress = progress});
        },
        [this, changed, at] { firmsToChange()[at].steps = std::move(*changed); }, std::move(then));
}

void Desk::saveThen(std::function<void(Progress*)> save, std::function<void()> apply,
                    std::function<void()> then) {
    auto done = [apply = std::move(apply), then = std::move(then)] {
        apply();
        if (then) {
            then();
        }
    };
    if (!largeLibrary()) {
        save(nullptr);
        // Lets go of the snapshot, so the change is made in place.
        save = nullptr;
        done();
        return;
    }
    run(
        "Saving", [save = std::move(save)](Progress& progress) { save(&progress); },
        std::move(done));
}

Desk::Path Desk::defaultRoot() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        const QStringList all =
            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        if (!all.isEmpty()) {
            base = all.first();
        }
    }
    return Path(QFile::encodeName(base).toStdString()) / "Quillbox";
}

Desk::Path Desk::libraryFolder() const {
    return root_.value_or(defaultRoot());
}

void Desk::revealLibrary() {
    platform_.reveal(libraryFolder());
}

void Desk::start() {
    if (started_) {
        return;
    }
    start(defaultRoot());
}

void Desk::start(const Path& root) {
    if (started_) {
        return;
    }
    started_ = true;
    root_ = root;
    Change change(*this);
    std::vector<QUrl> held = std::exchange(held_, {});
    std::shared_ptr<Library> opened;
    try {
        opened = std::make_shared<Library>(Library::init(root));
        if (files::sizeOf(opened->index()).value_or(0) > largeIndex) {
            // Read on the job thread; the requests held so far wait for it.
            held_ = std::move(held);
            auto loaded = std::make_shared<std::vector<Firm>>();
            run(
                "Opening the library",
                [opened, loaded](Progress& progress) {
                    try {
                        *loaded = opened->load(&progress);
                    } catch (const Stopped&) {
                        // Without its library the window has nothing to offer.
                        throw Problem("Opening was stopped.");
                    }
                },
                [this, opened, loaded] {
                    firms_ = std::make_shared<std::vector<Firm>>(std::move(*loaded));
                    revisions_.reload();
                    lib.emplace(std::move(*opened));
                },
                [this](const std::exception& failure) {
                    trouble = std::string(startFailure) + failure.what();
                });
            return;
        }
        firms_ = std::make_shared<std::vector<Firm>>(opened->load());
        revisions_.reload();
        lib.emplace(std::move(*opened));
    } catch (const std::exception& error) {
        trouble = std::string(startFailure) + error.what();
        return;
    }
    // The first held plan opens the sheet; the rest find it open and are ignored.
    for (const QUrl& url : held) {
        openRequest(url);
    }
}

void Desk::select(int position) {
    Change change(*this);
    pos = position;
    reset();
    page = Page::home;
}

void Desk::show(Page target) {
    Change change(*this);
    page = target;
    reset();
}

void Desk::openExport(bool fullBackup) {
    Change change(*this);
    backup = fullBackup;
    modal = Sheet::exporting;
}

void Desk::reviewEntries() {
    Change change(*this);
    reset();
    page = Page::files;
}

void Desk::dismiss() {
    Change change(*this);
    modal.reset();
    inputs.clear();
    statement.reset();
}

void Desk::clearIssue() {
    Change change(*this);
    issue.reset();
}

void Desk::clearBanner() {
    Change change(*this);
    banner.clear();
}

} // namespace quillbox
