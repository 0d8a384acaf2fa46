#include "desk/desk.h"
#include "desk/sentence.h"
#include "desk/worker.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/tables.h"
#include "model/text.h"
#include "storage/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace quillbox {

namespace {

// What happened and what was kept, said once: the invalid-library sentence
// says both itself.
std::string startFailure(const std::exception& failure) {
    const std::string reason = shownError(failure);
    if (std::string_view(failure.what()) == messages::invalidLibrary) {
        return reason;
    }
    return translated(QB_SENTENCE("Core", "Could not open the library. %1 Your existing files "
                                          "were left untouched."),
                      {reason});
}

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

// Where the one record named in `changed` took its place, as (position,
// records it replaced: 1 for an edit in place, 0 for a record added in front),
// when every other record keeps its place (ids compared, the others' fields
// being the action's word); nothing otherwise.
std::optional<std::pair<std::size_t, std::size_t>> runOf(const std::vector<Record>& before,
                                                         const std::vector<Record>& after,
                                                         const std::vector<Uuid>& changed) {
    if (changed.size() != 1) {
        return std::nullopt;
    }
    const Uuid& id = changed.front();
    const auto sameIds = [](auto from, auto to, auto other) {
        return std::equal(from, to, other,
                          [](const Record& a, const Record& b) { return a.id == b.id; });
    };
    if (after.size() == before.size() + 1 && after.front().id == id &&
        sameIds(before.begin(), before.end(), after.begin() + 1)) {
        return std::pair<std::size_t, std::size_t>{0, 0};
    }
    if (after.size() != before.size()) {
        return std::nullopt;
    }
    const auto at = std::find_if(after.begin(), after.end(),
                                 [&id](const Record& record) { return record.id == id; });
    const auto p = std::size_t(at - after.begin());
    if (at == after.end() || before[p].id != id ||
        !sameIds(before.begin(), before.begin() + std::ptrdiff_t(p), after.begin()) ||
        !sameIds(before.begin() + std::ptrdiff_t(p) + 1, before.end(), at + 1)) {
        return std::nullopt;
    }
    return std::pair<std::size_t, std::size_t>{p, 1};
}

// A copy of `firm` with `room` blank records in front of its own, for as
// many new ones, made on a thread of its own when one can be had, else when
// it is asked for.
std::future<Firm> copying(const Firm& firm, std::size_t room) {
    const auto copy = [&firm, room] {
        // Every field by name: a field added to Firm stops the build here.
        const auto& [id, name, structure, location, records, steps, version, remembered] = firm;
        Firm made{id, name, structure, location, {}, steps, version, remembered};
        made.records.reserve(room + records.size());
        made.records.assign(room, Record()); // one blank, copied: none draws an id
        made.records.insert(made.records.end(), records.begin(), records.end());
        return made;
    };
    try {
        return std::async(std::launch::async, copy);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, copy);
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
        issue = translated(messages::outOfMemory);
    } catch (const std::exception& error) {
        issue = shownError(error);
    } catch (...) {
        issue = translated(unexpectedError);
    }
}

void Desk::mayCommit(bool isNew) const {
    if (!lib) {
        throw Problem(QB_SENTENCE("Core", "Library unavailable."));
    }
    if (working()) {
        // The job may be writing the index: nothing else may meanwhile.
        throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
    }
    // Callers replace only a selected business; never write past the list.
    if (!isNew && !current()) {
        throw Problem(QB_SENTENCE("Core", "Choose a business first."));
    }
}

void Desk::restoreAsNew(const std::string& title, MakeFirm make, std::function<void()> then,
                        std::function<std::string(const Firm&)> step) {
    // The new business is saved beside the others, read in the snapshot:
    // nothing of the list is copied, here or on the job thread.
    auto made = std::make_shared<Firm>();
    const Library* library = &*lib;
    run(
        title,
        [library, all = snapshot(), made, make = std::move(make)](Progress& progress) {
            Library::Attached staged;
            *made = make(*library, staged, progress);
            try {
                std::vector<codec::Part> next = Library::parts(*all);
                next.push_back({made.get()});
                library->save({.firms = next, .attached = &staged, .progress = &progress});
            } catch (...) {
                // No business of the index names these copies.
                Library::discard(staged);
                throw;
            }
        },
        [this, made, then = std::move(then), step = std::move(step)] {
            const std::string name = step ? step(*made) : std::string();
            install(std::move(*made), true, firms_->size(), std::nullopt, name);
            then();
        });
}

bool Desk::largeLibrary() const {
    return files::sizeOf(lib->index()).value_or(0) > largeIndex;
}

void Desk::install(Firm business, bool isNew, std::size_t at, const Changed& records,
                   const std::string& step) {
    if (records && !isNew) {
        if (const auto run = runOf(firms()[at].records, business.records, *records)) {
            revisions_.splice(business.id, run->first, run->second, business.records,
                              business.records.size() - firms()[at].records.size() + run->second);
        } else {
            revisions_.mark(*records);
        }
    } else {
        revisions_.note(business.id, isNew ? std::vector<Record>() : firms()[at].records,
                        business.records);
    }
    remember(isNew ? addedStep(business, firms_->size(), step)
                   : businessStep(firms()[at], business, at, step));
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
    mayCommit(isNew);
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

void Desk::importFiles(const Record& entry) {
    mayCommit(false);
    const auto at = static_cast<std::size_t>(pos);
    // Filled by the job: the business with its new entries in front, and how
    // many it gained.
    auto changed = std::make_shared<Firm>();
    auto added = std::make_shared<std::size_t>(0);
    const Library* library = &*lib;
    run(
        QCoreApplication::translate("Desk", "Importing files").toStdString(),
        [library, all = snapshot(), changed, added, at, sources = inputs,
         entry](Progress& progress) {
            // The business is copied beside the import, which takes of it
            // only its id, and its documents' digests from the business as
            // it is kept: the new entries are made in an empty business.
            const Firm& before = (*all)[at];
            std::future<Firm> copy = copying(before, sources.size());
            Firm probe;
            probe.id = before.id;
            Library::Attached attached = library->attach(sources, entry, probe, &progress, &before);
            try {
                // The new entries, in the room in front of the business's own.
                *changed = copy.get();
                *added = probe.records.size();
                auto& records = changed->records;
                const auto fresh = probe.records.begin();
                std::move(fresh, fresh + std::ptrdiff_t(*added), records.begin());
                records.erase(records.begin() + std::ptrdiff_t(*added),
                              records.begin() + std::ptrdiff_t(sources.size()));
                std::vector<codec::Part> next = Library::parts(*all);
                next[at] = {changed.get()};
                library->save({.firms = next, .attached = &attached, .progress = &progress});
            } catch (...) {
                Library::discard(attached);
                throw;
            }
        },
        [this, changed, added, at, entry] {
            adoptFront(std::move(*changed), at, *added);
            savedRecord(entry);
        });
}

void Desk::adoptFront(Firm business, std::size_t at, std::size_t added, const std::string& step) {
    revisions_.splice(business.id, 0, 0, business.records, added);
    remember(frontStep(firms()[at], business, at, added, step));
    letGo(std::exchange(firmsToChange()[at], std::move(business)));
}

void Desk::commitSteps(std::vector<Step> steps, std::function<void()> then) {
    mayCommit(false);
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
        [this, changed, at] {
            remember(checklistStep(firms()[at], *changed, at));
            firmsToChange()[at].steps = std::move(*changed);
        },
        std::move(then));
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
        QCoreApplication::translate("Desk", "Saving").toStdString(),
        [save = std::move(save)](Progress& progress) { save(&progress); }, std::move(done));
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
                QCoreApplication::translate("Desk", "Opening the library").toStdString(),
                [opened, loaded](Progress& progress) {
                    try {
                        *loaded = opened->load(&progress);
                    } catch (const Stopped&) {
                        // Without its library the window has nothing to offer.
                        throw Problem(QB_SENTENCE("Core", "Opening was stopped."));
                    }
                },
                [this, opened, loaded] {
                    firms_ = std::make_shared<std::vector<Firm>>(std::move(*loaded));
                    revisions_.reload();
                    lib.emplace(std::move(*opened));
                },
                [this](const std::exception& failure) { trouble = startFailure(failure); });
            return;
        }
        firms_ = std::make_shared<std::vector<Firm>>(opened->load());
        revisions_.reload();
        lib.emplace(std::move(*opened));
    } catch (const std::exception& error) {
        trouble = startFailure(error);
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
    earlierFirms.reset();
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
