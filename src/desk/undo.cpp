// Undo and redo: each takes one step of the history by saving the state on
// its other side, as any commit saves, so that it is atomic, durable and all
// or nothing.

#include "desk/desk.h"

#include "model/problem.h"
#include "model/sentence.h"
#include "storage/files.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <sys/stat.h>
#include <utility>

namespace quillbox {
namespace {

// `why` is the English source text, marked for translation by the caller, and `detail` fills its
// %1. With step "Edit entry" and detail "a.pdf" an undo reads: Cannot undo Edit entry: the stored
// copy of “a.pdf” is missing. This step was skipped.
std::string skipped(bool back, const std::string& step, const char* why,
                    const std::string& detail = {}) {
    const QString action =
        back ? QCoreApplication::translate("History", "Cannot undo %1: %2 This step was skipped.")
             : QCoreApplication::translate("History", "Cannot redo %1: %2 This step was skipped.");
    QString reason = QCoreApplication::translate("History", why);
    if (!detail.empty()) {
        reason = reason.arg(QString::fromStdString(detail));
    }
    // Both places are filled by one call, so a "%2" inside the step's name is not taken for a
    // place.
    return action.arg(QString::fromStdString(step), reason).toStdString();
}

} // namespace

// Takes over a whole new list and gives every record a new revision. Returns true when the
// selection fell off the end and was moved to the last business: with pos 2 and two businesses
// left, pos becomes 1. An empty list makes it -1. The caller then resets the screens.
bool Desk::replaceList(std::vector<Firm> list) {
    firms_ = std::make_shared<std::vector<Firm>>(std::move(list));
    revisions_.reload();
    if (pos < static_cast<int>(firms_->size())) {
        return false;
    }
    pos = static_cast<int>(firms_->size()) - 1;
    return true;
}

// A newly recorded step also ends the separate offer to bring back the task removed last.
void Desk::remember(HistoryStep step) {
    removed.reset();
    history_.record(std::move(step));
}

bool Desk::canUndo() const {
    return lib && trouble.empty() && !modal && !busy() && history_.nextUndo() != nullptr;
}

bool Desk::canRedo() const {
    return lib && trouble.empty() && !modal && !busy() && history_.nextRedo() != nullptr;
}

std::string Desk::undoName() const {
    const HistoryStep* step = history_.nextUndo();
    return step ? step->name : std::string();
}

std::string Desk::redoName() const {
    const HistoryStep* step = history_.nextRedo();
    return step ? step->name : std::string();
}

void Desk::undo() {
    takeStep(true);
}

void Desk::redo() {
    takeStep(false);
}

// Works in three stages: compute the state on the step's other side, check that the stored copies
// it needs exist, then save it. A step that fails either check is dropped from the history, so
// that it does not block the ones behind it.
void Desk::takeStep(bool back) {
    Change change(*this);
    const HistoryStep* step = back ? history_.nextUndo() : history_.nextRedo();
    if (!step || !lib) {
        return;
    }
    const auto drop = [this, back] { back ? history_.dropUndo() : history_.dropRedo(); };
    attempt([&] {
        // Raised before anything is computed, and without drop(): the step stays and can be taken
        // once the action has finished.
        if (working()) {
            throw Problem(QB_SENTENCE("Core", "Wait for the current action to finish."));
        }
        // The state the step leads to, from the state there is now; a step
        // that does not know this state is never applied to it.
        std::shared_ptr<Firm> business;
        // At most one of the two gets set: `business` for a step inside one business, `list` for a
        // step that replaces the whole list. Both null means that the step does not fit the
        // present state.
        std::shared_ptr<std::vector<Firm>> list;
        if (step->kind == HistoryStep::Kind::business) {
            if (step->at < firms_->size()) {
                if (auto next = appliedBusiness(*step, (*firms_)[step->at], back)) {
                    business = std::make_shared<Firm>(std::move(*next));
                }
            }
        } else if (auto next = applied(*step, *firms_, back)) {
            list = std::make_shared<std::vector<Firm>>(std::move(*next));
        }
        if (!business && !list) {
            // The sentence is built before drop(), since it reads the name from the step that
            // drop() removes.
            const std::string sentence = skipped(
                back, step->name,
                QT_TRANSLATE_NOOP("History", "the library is no longer as this step left it."));
            drop();
            throw Problem(sentence);
        }
        // Every stored copy the step brings back must still be there.
        for (const Needed& needed : neededCopies(*step, *firms_, back)) {
            const Path copy = lib->root() / needed.firm.text() / needed.record->leaf();
            struct stat info {};
            // A folder or other special file under the copy's name counts as missing too.
            if (!files::statPath(copy, info, false) || !S_ISREG(info.st_mode)) {
                const std::string sentence =
                    skipped(back, step->name,
                            QT_TRANSLATE_NOOP("History", "the stored copy of “%1” is missing."),
                            needed.record->filename);
                drop();
                throw Problem(sentence);
            }
        }
        const Library* library = &*lib;
        // Copied out so that the functions below do not depend on the step itself.
        const std::size_t at = step->at;
        saveThen(
            [library, all = snapshot(), business, list, at](Progress* progress) {
                if (list) {
                    library->save({.firms = Library::parts(*list), .progress = progress});
                    return;
                }
                // The other businesses are passed as they are in the snapshot, and the one at `at`
                // is exchanged for its new state. The captured pointers keep both alive while the
                // save reads them.
                std::vector<codec::Part> next = Library::parts(*all);
                next[at] = {business.get()};
                library->save({.firms = next, .progress = progress});
            },
            [this, business, list, at, back] {
                // The history moves in this closing function, together with the desk's own data,
                // and not before the save.
                back ? history_.undone() : history_.redone();
                removed.reset();
                if (list) {
                    // The list can be moved from here, as the save has finished reading it. Only a
                    // selection that no longer exists sends the user back to the first page.
                    if (replaceList(std::move(*list))) {
                        reset();
                        page = Page::home;
                    }
                    return;
                }
                // Must come before the swap, which puts the old state into *business: the
                // revisions are found by comparing the old records with the new.
                revisions_.note((*firms_)[at].records, business->records);
                std::vector<Firm>& all = firmsToChange();
                std::swap(all[at], *business);
                // Selects the business that the step changed, so that the user sees the effect.
                // When it is selected already, the screens keep their state.
                if (pos != static_cast<int>(at)) {
                    pos = static_cast<int>(at);
                    reset();
                }
            },
            nullptr);
    });
}

} // namespace quillbox
