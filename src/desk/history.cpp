/*
 * Turns changes of the library into steps that run both ways, and keeps the undo and redo stacks.
 * The builders reduce a change of one business to the run of records that differs. applied()
 * compares the given state with the side being left, then builds the other side as a new list.
 * History itself applies nothing: take a step from nextUndo or nextRedo, apply it, and only then
 * report it with undone or redone.
 */
#include "desk/history.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

namespace quillbox {
namespace {

// Every field of a business but its records (the checklist and the
// remembered statement choices included).
Firm headOf(const Firm& firm) {
    // Every field by name: a field added to Firm stops the build here.
    const auto& [id, name, structure, location, records, steps, version, remembered] = firm;
    // The values go in by position, so their order must follow Firm's fields; the empty braces
    // stand where the records would be.
    return Firm{id, name, structure, location, {}, steps, version, remembered};
}

// A title as a step's name quotes it: at most 40 characters.
QString quoted(const std::string& title) {
    QString shown = QString::fromStdString(title);
    if (shown.size() > 40) {
        // Sizes are in UTF-16 units: a title of 50 becomes its first 39 and an ellipsis, while one
        // of exactly 40 stays whole.
        shown = shown.left(39) + QChar(0x2026);
    }
    return shown;
}

std::string said(const QString& text) {
    return text.toStdString();
}

std::string nameOfSteps(const std::vector<Step>& before, const std::vector<Step>& after);

// The name of a change of one business, from what differs.
std::string nameOf(const HistoryStep& step) {
    const Firm& a = step.before;
    const Firm& b = step.after;
    // Tested first, so a change of these fields gives the name even when records changed with
    // them.
    if (a.name != b.name || a.structure != b.structure || a.location != b.location) {
        return said(QCoreApplication::translate("History", "Business Settings"));
    }
    const auto& was = step.was;
    const auto& is = step.is;
    // Counts as plain values: the translation tools read a plural call's
    // arguments only when they are simple.
    const int wasCount = int(was.size());
    const int isCount = int(is.size());
    const int changed = std::max(wasCount, isCount);
    if (was.empty() && !is.empty()) {
        const auto files = static_cast<int>(std::count_if(
            is.begin(), is.end(), [](const Record& r) { return !r.filename.empty(); }));
        if (files > 0) {
            return is.size() == 1 ? said(QCoreApplication::translate("History", "Import “%1”")
                                             .arg(quoted(is.front().title)))
                                  : said(QCoreApplication::translate(
                                        "History", "Import of %n Files", nullptr, files));
        }
        return is.size() == 1 ? said(QCoreApplication::translate("History", "New Entry “%1”")
                                         .arg(quoted(is.front().title)))
                              : said(QCoreApplication::translate("History", "New Entries (%n)",
                                                                 nullptr, isCount));
    }
    if (is.empty() && !was.empty()) {
        return was.size() == 1 ? said(QCoreApplication::translate("History", "Remove “%1”")
                                          .arg(quoted(was.front().title)))
                               : said(QCoreApplication::translate("History", "Remove %n Entries",
                                                                  nullptr, wasCount));
    }
    if (was.size() == 1 && is.size() == 1 && was.front().id == is.front().id) {
        // Flips the flag on a copy of the old record: if that equals the new one, the flag is the
        // sole difference. Otherwise the change is named as an edit.
        Record flipped = was.front();
        flipped.archived = !flipped.archived;
        if (flipped == is.front()) {
            return said((is.front().archived
                             ? QCoreApplication::translate("History", "Archive “%1”")
                             : QCoreApplication::translate("History", "Restore “%1”"))
                            .arg(quoted(is.front().title)));
        }
        return said(
            QCoreApplication::translate("History", "Edit “%1”").arg(quoted(is.front().title)));
    }
    if (!was.empty() || !is.empty()) {
        return said(
            QCoreApplication::translate("History", "Change of %n Entries", nullptr, changed));
    }
    return nameOfSteps(a.steps, b.steps);
}

// The pointer leads into `steps` and holds only while that vector is unchanged; null when no step
// has the id.
const Step* findStep(const std::vector<Step>& steps, const Uuid& id) {
    const auto found =
        std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.id == id; });
    return found == steps.end() ? nullptr : &*found;
}

// Names the first difference found: a flipped task, then a removed one, then the first added or
// edited one in the new list's order. A mere reordering gives the plain "Change".
std::string nameOfSteps(const std::vector<Step>& before, const std::vector<Step>& after) {
    // A check-off of a yearly task also appends its next occurrence: the
    // flipped task names the change.
    for (const auto& task : before) {
        const auto* now = findStep(after, task.id);
        if (now && now->done != task.done) {
            return said((now->done ? QCoreApplication::translate("History", "Check Off “%1”")
                                   : QCoreApplication::translate("History", "Uncheck “%1”"))
                            .arg(quoted(now->title)));
        }
    }
    for (const auto& task : before) {
        if (!findStep(after, task.id)) {
            return said(
                QCoreApplication::translate("History", "Remove Task “%1”").arg(quoted(task.title)));
        }
    }
    for (const auto& task : after) {
        const auto* was = findStep(before, task.id);
        if (!was) {
            return said(
                QCoreApplication::translate("History", "Add Task “%1”").arg(quoted(task.title)));
        }
        if (!(*was == task)) {
            return said(
                QCoreApplication::translate("History", "Edit Task “%1”").arg(quoted(task.title)));
        }
    }
    return said(QCoreApplication::translate("History", "Change"));
}

// Covers what headOf keeps, so the records are left out. A field added to Firm does not stop the
// build here: add it to this list together with headOf.
bool sameHead(const Firm& a, const Firm& b) {
    return a.id == b.id && a.name == b.name && a.structure == b.structure &&
           a.location == b.location && a.steps == b.steps && a.version == b.version &&
           a.remembered == b.remembered;
}

} // namespace

// The leading 1 gives a weight to a step without records, such as a checklist change.
// after.records is filled only for an added business. A single edited record weighs 3: one, plus
// its old and new forms.
std::size_t HistoryStep::weight() const {
    std::size_t n = 1 + was.size() + is.size() + after.records.size();
    for (const auto& each : wasList) {
        n += each.records.size();
    }
    for (const auto& each : isList) {
        n += each.records.size();
    }
    return n;
}

// Finds the common head first, then the common tail of what is left. From A B C D to A X C D, head
// is 1, tail is 2, `was` holds B and `is` holds X. Unchanged records between two changed ones stay
// in both runs.
HistoryStep businessStep(const Firm& before, const Firm& after, std::size_t at,
                         const std::string& name) {
    HistoryStep step;
    step.kind = HistoryStep::Kind::business;
    step.at = at;
    step.firm = after.id;
    step.before = headOf(before);
    step.after = headOf(after);
    const auto& a = before.records;
    const auto& b = after.records;
    std::size_t head = 0;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (head < shorter && a[head] == b[head]) {
        ++head;
    }
    std::size_t tail = 0;
    // Stopping at shorter - head keeps head and tail from overlapping in the shorter list. For A A
    // becoming A A A, head is 2 and tail must stay 0; a tail of 2 would claim four records out of
    // two.
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    step.head = head;
    step.tail = tail;
    step.was.assign(a.begin() + std::ptrdiff_t(head), a.end() - std::ptrdiff_t(tail));
    step.is.assign(b.begin() + std::ptrdiff_t(head), b.end() - std::ptrdiff_t(tail));
    step.name = name.empty() ? nameOf(step) : name;
    return step;
}

// Relies on the caller: `after` must hold `added` new records followed by all of the old ones.
// With two new before five old, head is 0, tail is 5, `was` stays empty and `is` holds the two.
HistoryStep frontStep(const Firm& before, const Firm& after, std::size_t at, std::size_t added,
                      const std::string& name) {
    HistoryStep step;
    step.kind = HistoryStep::Kind::business;
    step.at = at;
    step.firm = after.id;
    step.before = headOf(before);
    step.after = headOf(after);
    step.head = 0;
    step.tail = before.records.size();
    step.is.assign(after.records.begin(), after.records.begin() + std::ptrdiff_t(added));
    step.name = name.empty() ? nameOf(step) : name;
    return step;
}

std::string bankImportName(const std::string& file) {
    return said(QCoreApplication::translate("History", "Bank Import “%1”").arg(quoted(file)));
}

std::string backupRestoreName(const std::string& business) {
    return said(
        QCoreApplication::translate("History", "Restore Backup “%1”").arg(quoted(business)));
}

HistoryStep checklistStep(const Firm& before, const std::vector<Step>& after, std::size_t at) {
    HistoryStep step;
    step.kind = HistoryStep::Kind::business;
    step.at = at;
    step.firm = before.id;
    step.before = headOf(before);
    step.after = headOf(before);
    step.after.steps = after;
    // All records count as common head, which leaves tail at 0 and both runs empty, so applying
    // the step carries the current records over.
    step.head = before.records.size();
    step.name = nameOfSteps(before.steps, after);
    return step;
}

HistoryStep addedStep(const Firm& added, std::size_t at, const std::string& name) {
    HistoryStep step;
    step.kind = HistoryStep::Kind::added;
    step.at = at;
    step.firm = added.id;
    step.after = added;
    step.name = name.empty() ? said(QCoreApplication::translate("History", "New Business “%1”")
                                        .arg(quoted(added.name)))
                             : name;
    return step;
}

HistoryStep libraryStep(std::vector<Firm> before, std::vector<Firm> after, std::string name) {
    HistoryStep step;
    step.kind = HistoryStep::Kind::library;
    step.wasList = std::move(before);
    step.isList = std::move(after);
    step.name = std::move(name);
    return step;
}

// Undo and redo share this code: `back` swaps the side to leave with the side to reach, and
// likewise the two runs.
std::optional<Firm> appliedBusiness(const HistoryStep& step, const Firm& current, bool back) {
    const Firm& from = back ? step.after : step.before;
    const Firm& to = back ? step.before : step.after;
    const auto& gone = back ? step.is : step.was;
    const auto& come = back ? step.was : step.is;
    const auto& records = current.records;
    // The length test has to precede std::equal, which reads gone.size() records from position
    // head on. Of the common head and tail only the count is checked, not the content.
    if (!sameHead(current, from) || records.size() != step.head + gone.size() + step.tail ||
        !std::equal(gone.begin(), gone.end(), records.begin() + std::ptrdiff_t(step.head))) {
        return std::nullopt;
    }
    Firm next = to;
    // `to` holds no records, so the list is built from the current head, the incoming run and the
    // current tail. With head 1, tail 2 and one record replaced by three, four become six.
    next.records.reserve(step.head + come.size() + step.tail);
    next.records.insert(next.records.end(), records.begin(),
                        records.begin() + std::ptrdiff_t(step.head));
    next.records.insert(next.records.end(), come.begin(), come.end());
    next.records.insert(next.records.end(), records.end() - std::ptrdiff_t(step.tail),
                        records.end());
    return next;
}

std::optional<std::vector<Firm>> applied(const HistoryStep& step, const std::vector<Firm>& current,
                                         bool back) {
    switch (step.kind) {
    case HistoryStep::Kind::business: {
        if (step.at >= current.size()) {
            return std::nullopt;
        }
        std::optional<Firm> firm = appliedBusiness(step, current[step.at], back);
        if (!firm) {
            return std::nullopt;
        }
        std::vector<Firm> next = current;
        next[step.at] = std::move(*firm);
        return next;
    }
    case HistoryStep::Kind::added:
        if (back) {
            // The business must still equal what was added; any later change to it has to be
            // undone first.
            if (step.at >= current.size() || !(current[step.at] == step.after)) {
                return std::nullopt;
            }
            std::vector<Firm> next = current;
            next.erase(next.begin() + std::ptrdiff_t(step.at));
            return next;
        } else {
            // `at` may equal the size, which appends. A business with the same id already present
            // refuses the step, so that no id comes in twice.
            if (step.at > current.size() ||
                std::any_of(current.begin(), current.end(),
                            [&](const Firm& firm) { return firm.id == step.firm; })) {
                return std::nullopt;
            }
            std::vector<Firm> next = current;
            next.insert(next.begin() + std::ptrdiff_t(step.at), step.after);
            return next;
        }
    case HistoryStep::Kind::library:
        if (current != (back ? step.isList : step.wasList)) {
            return std::nullopt;
        }
        return back ? step.wasList : step.isList;
    }
    return std::nullopt;
}

// The records returned are pointers into `step`, which must stay alive and unchanged while the
// result is used.
std::vector<Needed> neededCopies(const HistoryStep& step, const std::vector<Firm>& current,
                                 bool back) {
    std::vector<Needed> needed;
    // What the current state names already is there as much as it ever was.
    std::set<std::pair<std::string, std::string>> named;
    const auto nameAll = [&](const Firm& firm) {
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
                named.emplace(firm.id.text(), record.leaf());
            }
        }
    };
    const auto want = [&](const Firm& firm, const Record& record) {
        if (!record.filename.empty() && !named.count({firm.id.text(), record.leaf()})) {
            needed.push_back({firm.id, &record});
        }
    };
    switch (step.kind) {
    case HistoryStep::Kind::business: {
        // A copy that both runs name is not listed: undoing a title edit, for example, puts back a
        // record with the same leaf, so nothing is needed.
        const auto& gone = back ? step.is : step.was;
        const auto& come = back ? step.was : step.is;
        std::unordered_set<std::string> leaving;
        for (const auto& record : gone) {
            leaving.insert(record.leaf());
        }
        for (const auto& record : come) {
            if (!record.filename.empty() && !leaving.count(record.leaf())) {
                needed.push_back({step.firm, &record});
            }
        }
        break;
    }
    case HistoryStep::Kind::added:
        // Taking the addition back only removes a business, so it needs no copies. When it is made
        // again, `named` is still empty and every record with a file is listed.
        if (!back) {
            for (const auto& record : step.after.records) {
                want(step.after, record);
            }
        }
        break;
    case HistoryStep::Kind::library:
        for (const auto& firm : current) {
            nameAll(firm);
        }
        for (const auto& firm : back ? step.wasList : step.isList) {
            for (const auto& record : firm.records) {
                want(firm, record);
            }
        }
        break;
    }
    return needed;
}

// The redo steps start from a state that this change has replaced, so they would no longer fit.
void History::record(HistoryStep step) {
    undo_.push_back(std::move(step));
    redo_.clear();
    bound();
}

// undo_ must not be empty. The step moves, so a pointer got from nextUndo is no longer valid
// afterwards. The total weight held stays the same.
void History::undone() {
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
}

void History::redone() {
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    bound();
}

void History::dropUndo() {
    undo_.pop_back();
}

void History::dropRedo() {
    redo_.pop_back();
}

void History::clear() {
    undo_.clear();
    redo_.clear();
}

// Weighs both stacks but drops only from the old end of undo_. The newest undo step stays even
// when it alone exceeds maxRecords. With 201 light steps in undo_, one goes and 200 stay.
void History::bound() {
    std::size_t held = 0;
    for (const auto& step : undo_) {
        held += step.weight();
    }
    for (const auto& step : redo_) {
        held += step.weight();
    }
    std::size_t gone = 0;
    while (gone + 1 < undo_.size() && (undo_.size() - gone > maxSteps || held > maxRecords)) {
        held -= undo_[gone].weight();
        ++gone;
    }
    undo_.erase(undo_.begin(), undo_.begin() + std::ptrdiff_t(gone));
}

} // namespace quillbox
