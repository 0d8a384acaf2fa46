/*
 * Shows an entry's stored document, flips its archived flag, and attaches a document to an entry
 * that has none. An attachment can begin with the chooser or with a drop on a card, and both end
 * in attachFile. Short changes are committed directly, while proving or copying a file goes
 * through run(): checks on the desk's thread, then work on captured values, then the outcome
 * applied back on the desk. Entries are looked up by id in the selected business, so a record that
 * has gone is noticed before anything is changed.
 */
#include "desk/desk.h"

#include "model/problem.h"
#include "storage/attach.h"
#include "storage/progress.h"
#include "storage/proved.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

namespace quillbox {

void Desk::openPreview(const Record& record) {
    Change change(*this);
    const Firm* selected = current();
    if (!lib || !selected || working()) {
        return;
    }
    const Path copy = lib->file(*selected, record);
    // The copy is opened once: the descriptor that was proved is the one the
    // preview reads, so nothing put in the copy's place later is ever shown.
    auto opened = std::make_shared<Fd>();
    run(
        QCoreApplication::translate("Desk", "Checking the document").toStdString(),
        [copy, hash = record.hash, opened](Progress& progress) {
            *opened = openProved(copy, hash, &progress);
        },
        [this, copy, opened] {
            // Reached only when the proof succeeded, so the sheet never opens on a copy that
            // failed it; a failure leaves its sentence in `issue`, as run() was given no handler.
            preview = copy;
            previewFile = opened;
            modal = Sheet::preview;
        });
}

// Only the id of `record` is used: the flag is flipped from its value in the desk's list, so an
// outdated argument cannot set it wrongly. The change is made on a copy, which leaves the list as
// it was if the save fails.
void Desk::toggleArchive(const Record& record) {
    Change change(*this);
    const Firm* selected = current();
    if (!selected) {
        return;
    }
    Firm business = *selected;
    const auto found = std::find_if(business.records.begin(), business.records.end(),
                                    [&](const Record& each) { return each.id == record.id; });
    if (found == business.records.end()) {
        return;
    }
    found->archived = !found->archived;
    const Uuid id = found->id;
    attempt([&] { commit(std::move(business), false, nullptr, Changed({id})); });
}

void Desk::attachDocument(const Uuid& entry) {
    Change change(*this);
    // Still held when attachFile is called below, which is why that method tests working() and not
    // busy().
    Hold hold(*this);
    if (!current() || !lib || working()) {
        return;
    }
    const auto& records = current()->records;
    // The lookup serves only the chooser's title. An entry that is gone gives an empty title here
    // and is refused later by attachFile.
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record& each) { return each.id == entry; });
    const std::string title = found != records.end() ? found->title : std::string();
    const std::vector<Path> chosen =
        chooser({.title = QCoreApplication::translate("Desk", "Choose a document for “%1”")
                              .arg(QString::fromStdString(title))
                              .toStdString(),
                 .filters = {}});
    if (chosen.empty()) {
        return;
    }
    attachFile(entry, chosen.front());
}

void Desk::dropOnRecord(const Uuid& entry, const std::vector<Path>& files) {
    Change change(*this);
    const Firm* selected = current();
    if (files.empty() || !selected || modal || busy()) {
        return;
    }
    const auto found = std::find_if(selected->records.begin(), selected->records.end(),
                                    [&](const Record& each) { return each.id == entry; });
    // Two files, an entry with a document, or an unknown entry all fail this test and are treated
    // as a drop on the window.
    if (files.size() == 1 && found != selected->records.end() && found->filename.empty()) {
        attachFile(entry, files.front());
    } else {
        dropFiles(files);
    }
}

void Desk::attachFile(const Uuid& entry, const Path& file) {
    Change change(*this);
    const Firm* selected = current();
    if (!selected || !lib || working()) {
        return;
    }
    // Covers the checks and the start of the job only; run() returns before the copy is made, and
    // errors of the work reach `issue` through the job's outcome.
    attempt([&] {
        const auto found = std::find_if(selected->records.begin(), selected->records.end(),
                                        [&](const Record& each) { return each.id == entry; });
        if (found == selected->records.end()) {
            throw Problem(QCoreApplication::translate("Desk", "This entry is no longer there.")
                              .toStdString());
        }
        if (!found->filename.empty()) {
            throw Problem(QCoreApplication::translate(
                              "Desk", "This entry has a document already; it takes only one.")
                              .toStdString());
        }
        const std::string title = found->title;
        // The copy and the save are one job, as an import's: the copy is made
        // and proved under a temporary name, then the index names it; a
        // failure or a stop before the index is replaced takes it out again.
        mayCommit(false);
        // The business is copied on the job thread, the others read in the
        // snapshot: at 99,999 records a copy here would hold the window.
        auto changed = std::make_shared<Firm>();
        auto attachedAs = std::make_shared<Record>();
        const Library* library = &*lib;
        // Not negative, since current() found a business. The same index serves the snapshot and,
        // later, the desk's list, because no other commit is allowed while the job runs.
        const auto at = static_cast<std::size_t>(pos);
        run(
            QCoreApplication::translate("Desk", "Attaching document").toStdString(),
            [library, all = snapshot(), changed, at, entry, file, attachedAs](Progress& progress) {
                Firm business = (*all)[at];
                Library::Attached attached = attachTo(*library, file, entry, business, &progress);
                // From here the copy exists, so anything thrown, a stop included, must pass
                // through the discard below.
                try {
                    *attachedAs =
                        *std::find_if(business.records.begin(), business.records.end(),
                                      [&](const Record& each) { return each.id == entry; });
                    *changed = std::move(business);
                    // The business was moved into `changed` first, so the part points at an object
                    // that outlives the save. With `at` 1 of three businesses, parts 0 and 2 still
                    // come from the snapshot.
                    std::vector<codec::Part> next = Library::parts(*all);
                    next[at] = {changed.get()};
                    library->save({.firms = next, .attached = &attached, .progress = &progress});
                } catch (...) {
                    Library::discard(attached);
                    throw;
                }
            },
            [this, changed, at, attachedAs, title] {
                // Empties `changed`, so the lines below take the file name and digest from
                // `attachedAs`.
                install(std::move(*changed), false, at, Changed{{attachedAs->id}});
                // An open entry sheet on this entry keeps its edits and takes the file.
                if (modal == Sheet::record && editing && rec.id == attachedAs->id) {
                    rec.filename = attachedAs->filename;
                    rec.hash = attachedAs->hash;
                }
                banner =
                    QCoreApplication::translate("Desk", "“%1” now has its verified copy of “%2”. "
                                                        "Your original is unchanged.")
                        .arg(QString::fromStdString(title),
                             QString::fromStdString(attachedAs->filename))
                        .toStdString();
            });
    });
}

} // namespace quillbox
