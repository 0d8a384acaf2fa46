// The earlier versions of the library: their sheet's list, what changed in
// each, and restoring one whole or one business of it.

#include "desk/desk.h"

#include "desk/sentence.h"
#include "exchange/earlier.h"
#include "model/codec.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <memory>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace quillbox {
namespace {

// Indexes the items by the raw bytes of their ids. The map holds pointers into `items`, so the
// vector must outlive it and must not grow or be moved from meanwhile. If an id occurs twice,
// emplace() keeps the first item.
template <typename Item>
std::unordered_map<std::string, const Item*> byId(const std::vector<Item>& items) {
    std::unordered_map<std::string, const Item*> found;
    found.reserve(items.size());
    for (const auto& item : items) {
        found.emplace(std::string(item.id.bytes.begin(), item.id.bytes.end()), &item);
    }
    return found;
}

// Counts how `newer` differs from `older`, matching by id and then comparing whole items. With A,
// B, C before and a changed B, C, D after, it finds one added (D), one changed (B) and, from 3 - 2
// kept, one removed (A). `added` and `changed` are counted up from what the caller passes, so they
// must start at zero, while `removed` is overwritten. Ids must be unique within each list for the
// subtraction to hold.
template <typename Item>
void compare(const std::vector<Item>& older, const std::vector<Item>& newer, std::size_t& added,
             std::size_t& changed, std::size_t& removed) {
    const auto before = byId(older);
    std::size_t kept = 0;
    for (const auto& item : newer) {
        const auto found = before.find(std::string(item.id.bytes.begin(), item.id.bytes.end()));
        if (found == before.end()) {
            ++added;
            continue;
        }
        ++kept;
        if (!(*found->second == item)) {
            ++changed;
        }
    }
    removed = older.size() - kept;
}

// Takes microseconds since the epoch, which Qt wants as milliseconds, and writes them as local
// time in the short format of the default locale.
std::string shownTime(std::int64_t micros) {
    return QLocale()
        .toString(QDateTime::fromMSecsSinceEpoch(micros / 1000), QLocale::ShortFormat)
        .toStdString();
}

} // namespace

// Works in two passes: the first walks `newer` to find added and changed businesses, the second
// walks `older` to find those that are gone. The order of the result comes from these passes.
std::vector<FirmChanges> changesBetween(const std::vector<Firm>& older,
                                        const std::vector<Firm>& newer) {
    std::vector<FirmChanges> all;
    const auto before = byId(older);
    for (const auto& firm : newer) {
        FirmChanges changes;
        changes.name = firm.name;
        const auto found = before.find(std::string(firm.id.bytes.begin(), firm.id.bytes.end()));
        // A business the older version lacks has nothing to be compared with, so its records and
        // tasks are counted whole as added.
        if (found == before.end()) {
            changes.added = true;
            changes.entriesAdded = firm.records.size();
            changes.tasksAdded = firm.steps.size();
            all.push_back(std::move(changes));
            continue;
        }
        const Firm& was = *found->second;
        changes.settings = was.name != firm.name || was.structure != firm.structure ||
                           was.location != firm.location;
        compare(was.records, firm.records, changes.entriesAdded, changes.entriesChanged,
                changes.entriesRemoved);
        compare(was.steps, firm.steps, changes.tasksAdded, changes.tasksChanged,
                changes.tasksRemoved);
        // A business in both versions is listed only if one of its settings or counts differs; a
        // mere change of place in the list does not show.
        if (changes.settings || changes.entriesAdded || changes.entriesChanged ||
            changes.entriesRemoved || changes.tasksAdded || changes.tasksChanged ||
            changes.tasksRemoved) {
            all.push_back(std::move(changes));
        }
    }
    const auto after = byId(newer);
    for (const auto& firm : older) {
        if (!after.count(std::string(firm.id.bytes.begin(), firm.id.bytes.end()))) {
            FirmChanges changes;
            changes.name = firm.name;
            changes.removed = true;
            changes.entriesRemoved = firm.records.size();
            changes.tasksRemoved = firm.steps.size();
            all.push_back(std::move(changes));
        }
    }
    return all;
}

bool Desk::canOpenVersions() const {
    return lib && trouble.empty() && !modal && !busy();
}

void Desk::openVersions() {
    Change change(*this);
    if (!canOpenVersions()) {
        return;
    }
    lib->awaitVersions();
    earlierVersions = versions::list(lib->root());
    // The selection of an earlier opening must go before selectVersion(0) below: that call returns
    // at once when the index is already selected, and the fresh list would stay unread.
    earlierSelected.reset();
    earlierKnown = false;
    earlierChanges.clear();
    earlierFirms.reset();
    // Set before the first version is selected, because selectVersion() does nothing unless this
    // sheet is open.
    modal = Sheet::versions;
    if (!earlierVersions.empty()) {
        selectVersion(0);
    }
}

void Desk::selectVersion(std::size_t index) {
    Change change(*this);
    if (modal != Sheet::versions || index >= earlierVersions.size() || earlierSelected == index) {
        return;
    }
    // What was read for the previous selection is dropped at once. Until readVersion() sets
    // earlierKnown again, both restore methods refuse to act, so a restore can't use the content
    // of another version than the selected one.
    earlierSelected = index;
    earlierKnown = false;
    earlierChanges.clear();
    earlierFirms.reset();
    // A job that runs reads this one when it ends.
    if (!working()) {
        readVersion();
    }
}

// Reads the selected version in a job and compares it with the next one in the list, which is the
// older. With three versions, selecting index 0 compares 0 with 1; index 2 has no older neighbour,
// so it is compared with an empty list and its businesses count as added.
void Desk::readVersion() {
    if (!lib || !earlierSelected) {
        return;
    }
    const std::size_t index = *earlierSelected;
    const Path root = lib->root();
    const Library* library = &*lib;
    // The versions are copied out of earlierVersions so that the job does not read the desk's list
    // while the user goes on.
    const versions::Version newer = earlierVersions[index];
    const std::optional<versions::Version> older = index + 1 < earlierVersions.size()
                                                       ? std::optional(earlierVersions[index + 1])
                                                       : std::nullopt;
    struct Read {
        std::shared_ptr<const std::vector<Firm>> firms;
        std::vector<FirmChanges> changes;
    };
    // Shared by the job, which fills it, and the part that follows, which moves the results into
    // the desk.
    auto read = std::make_shared<Read>();
    attempt([&] {
        run(
            QCoreApplication::translate("Versions", "Reading the earlier version").toStdString(),
            [library, root, newer, older, read](Progress&) {
                library->awaitVersions();
                auto firms = std::make_shared<std::vector<Firm>>(
                    codec::decodeFirms(versions::read(root, newer, codec::capacity()), newer.file));
                std::vector<Firm> before;
                if (older) {
                    before = codec::decodeFirms(versions::read(root, *older, codec::capacity()),
                                                older->file);
                }
                read->changes = changesBetween(before, *firms);
                read->firms = std::move(firms);
            },
            [this, index, read] {
                // The user may have selected another version meanwhile, and selectVersion() starts
                // no second job. If index 0 was read and 2 is now selected, the result for 0 is
                // thrown away and 2 is read next.
                if (earlierSelected == index) {
                    earlierChanges = std::move(read->changes);
                    earlierFirms = std::move(read->firms);
                    earlierKnown = true;
                } else {
                    readVersion();
                }
            },
            [this, index](const std::exception& error) {
                // The error is shown even if the selection moved on, and the new selection still
                // gets its own read. If it did not move, earlierKnown stays false and this version
                // can't be restored.
                issue = error.what();
                if (earlierSelected != index) {
                    readVersion();
                }
            });
    });
}

// Replaces the whole list of businesses with that of the selected version. The stored copies are
// checked first, then the list is saved, and the desk's own list changes only in the part that
// follows the save.
void Desk::restoreVersion() {
    Change change(*this);
    if (modal != Sheet::versions || !earlierKnown || !earlierFirms || !earlierSelected || !lib) {
        return;
    }
    attempt([&] {
        if (working()) {
            throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
        }
        // The earlierSelected's stored copies must all be there.
        for (const auto& business : *earlierFirms) {
            for (const auto& record : business.records) {
                // An entry without a filename has no stored copy to look for.
                if (record.filename.empty()) {
                    continue;
                }
                struct stat info {};
                // Anything but a regular file under that name, such as a folder, counts as
                // missing. One missing copy stops the restore before anything is saved. The
                // contents are not compared here.
                if (!files::statPath(lib->file(business, record), info, false) ||
                    !S_ISREG(info.st_mode)) {
                    throw Problem(QCoreApplication::translate(
                                      "Versions",
                                      "The stored copy of “%1” that this version names is "
                                      "missing, so the version was not restored.")
                                      .arg(QString::fromStdString(record.filename))
                                      .toStdString());
                }
            }
        }
        // A copy, shared by the save and the part after it. earlierFirms itself stays whole, so
        // the restore can be tried again if the save fails.
        auto list = std::make_shared<std::vector<Firm>>(*earlierFirms);
        // Worked out now, because the selection may change before the follow-up part uses the
        // time.
        const std::string when = shownTime(earlierVersions[*earlierSelected].micros);
        const Library* library = &*lib;
        saveThen(
            [library, list](Progress* progress) {
                library->save({.firms = Library::parts(*list), .progress = progress});
            },
            [this, list, when] {
                // The history step must be made before replaceList(): it needs *firms_ as it was
                // before the restore, and the next statement moves the list away.
                remember(libraryStep(*firms_, *list,
                                     QCoreApplication::translate("History", "Restore Version of %1")
                                         .arg(QString::fromStdString(when))
                                         .toStdString()));
                replaceList(std::move(*list));
                reset();
                page = Page::home;
                modal.reset();
                earlierFirms.reset();
                banner = QCoreApplication::translate("Versions", "The library is as it was on %1.")
                             .arg(QString::fromStdString(when))
                             .toStdString();
            },
            nullptr);
    });
}

// Brings one business of the version back beside the present ones, which stay as they are. An id
// the version does not hold is passed over without a message.
void Desk::restoreVersionFirm(const Uuid& firmId) {
    Change change(*this);
    if (modal != Sheet::versions || !earlierKnown || !earlierFirms || !lib) {
        return;
    }
    attempt([&] {
        if (working()) {
            throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
        }
        const auto found = std::find_if(earlierFirms->begin(), earlierFirms->end(),
                                        [&](const Firm& f) { return f.id == firmId; });
        if (found == earlierFirms->end()) {
            return;
        }
        restoreAsNew(
            QCoreApplication::translate("Versions", "Restoring a business").toStdString(),
            [business = *found, mark = translated(restoredMark)](
                const Library& library, Library::Attached& staged, Progress& progress) {
                return restoreEarlier(library, business, staged, &progress, mark);
            },
            [this] {
                modal.reset();
                earlierFirms.reset();
                // The name is read from current(), so the restored business must already be the
                // selected one when this part runs.
                banner =
                    QCoreApplication::translate("Versions", "“%1” is back as a separate business.")
                        .arg(QString::fromStdString(current()->name))
                        .toStdString();
            });
    });
}

} // namespace quillbox
