/*
 * Opens the entry and business sheets on a draft and turns a finished draft into saved data. The
 * opening methods fill the draft and set `modal`; save() then picks by `modal` the method that
 * checks the draft and commits it. `editing` tells a change from a new item, and `inputs` carries
 * the chosen files from the opening of the sheet to the save. A draft that fails a check throws a
 * Problem before its sheet is closed, so what the user typed is kept.
 */
#include "desk/amount.h"
#include "desk/desk.h"
#include "desk/entry_day.h"
#include "desk/sentence.h"
#include "model/dates.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

namespace quillbox {

// The hold lasts while the panel is up, so that no open request slips in behind it.
std::vector<Desk::Path> Desk::chooser(const Platform::Panel& panel) {
    Hold hold(*this);
    return platform_.choose(panel);
}

// With `import` the user picks the files first, and cancelling leaves the draft untouched. Without
// it the sheet opens for an entry that has no file.
void Desk::beginRecord(bool import) {
    Change change(*this);
    Hold hold(*this);
    std::vector<Path> chosen;
    if (import) {
        const QString name = current() ? QString::fromStdString(current()->name) : QString();
        chosen = chooser(
            {.title =
                 QCoreApplication::translate("Desk", "Add files to %1").arg(name).toStdString(),
             .several = true,
             .filters = {}});
        if (chosen.empty()) {
            return;
        }
    }
    prepareRecord(std::move(chosen));
}

// A drop while a sheet is open is ignored, since preparing a record would overwrite the draft
// being typed.
void Desk::dropFiles(const std::vector<Path>& files) {
    Change change(*this);
    if (files.empty() || !current() || modal || busy()) {
        return;
    }
    prepareRecord(files);
}

// Starts a new entry from nothing, so that neither the amount nor the editing state of an earlier
// sheet carries over. With several files the title stays empty, which saveRecord() accepts for two
// or more.
void Desk::prepareRecord(std::vector<Path> files) {
    inputs = std::move(files);
    amount.clear();
    editing = false;
    Record fresh;
    // The title as the chooser gives it: the one file's name, made valid
    // UTF-8, without its extension.
    if (inputs.size() == 1) {
        const std::string name = text::toValidUtf8(inputs.front().filename().native());
        fresh.title = std::string(text::stem(name));
    }
    fresh.category = cat.value_or(Category::other);
    fresh.year = year;
    // The date lies in the entry's year from the start: today, or today's day
    // and month in the selected year.
    fresh.posted = dayInYear(dates::now(), year);
    fresh.mode = Mode::record;
    rec = std::move(fresh);
    modal = Sheet::record;
}

void Desk::editRecord(const Record& record) {
    Change change(*this);
    editing = true;
    // Files left from an earlier sheet would otherwise be taken for files of this entry.
    inputs.clear();
    rec = record;
    if (!rec.posted) {
        rec.posted = dayInYear(dates::now(), rec.year);
    }
    // An amount of zero is shown as an empty field.
    amount = record.cents != 0 ? typedAmount(record.cents, marksOf(userLocale())) : std::string();
    modal = Sheet::record;
}

void Desk::editFirm(const Firm& business) {
    Change change(*this);
    editing = true;
    firm = business;
    modal = Sheet::firm;
}

void Desk::save() {
    Change change(*this);
    // A second press while the job of the first one runs.
    if (!modal || working()) {
        return;
    }
    switch (*modal) {
    case Sheet::firm:
        attempt([this] { saveFirm(); });
        break;
    case Sheet::task:
        attempt([this] { saveTask(); });
        break;
    case Sheet::record:
        attempt([this] { saveRecord(); });
        break;
    case Sheet::bankColumns:
        attempt([this] { previewStatement(); });
        break;
    case Sheet::bankPreview:
        attempt([this] { saveStatement(); });
        break;
    case Sheet::exporting:
    case Sheet::preview:
    case Sheet::audit:
    case Sheet::proof:
    case Sheet::versions:
        // These sheets hold no draft to save here, so saving just closes them.
        modal.reset();
        break;
    }
}

void Desk::saveFirm() {
    if (editing && !current()) {
        return;
    }
    const std::string name = text::trim(firm.name);
    if (name.empty()) {
        throw Problem(QB_SENTENCE("Core", "Enter a business name."));
    }
    Firm business = firm;
    business.name = name;
    // A new business starts with the checklist of the structure it is saved
    // with; an edited one keeps its tasks whatever its structure becomes.
    if (!editing && business.structure != madeWith_) {
        // madeWith_ is the structure whose starter tasks the draft already has. If the user picks
        // another, the tasks are built anew for it; only the steps are taken over, so the rest of
        // the draft stays. Going back to the first structure before saving needs no rebuild.
        business.steps = Firm::init(name, business.structure, business.location).steps;
    }
    // The starter tasks are written in the user's language, once: then they
    // are the business's own.
    if (!editing) {
        for (Step& step : business.steps) {
            step.title = translated(step.title);
        }
    }
    commit(business, !editing, [this, business] {
        firm = business;
        madeWith_ = firm.structure;
        modal.reset();
    });
}

void Desk::saveTask() {
    const Firm* selected = current();
    if (!selected) {
        return;
    }
    if (text::trim(task.title).empty()) {
        throw Problem(QB_SENTENCE("Core", "Enter a task."));
    }
    // The change is made on a copy of the tasks: a task with a known id is replaced in its place,
    // another one goes to the end. The selected business is not touched until the commit.
    std::vector<Step> steps = selected->steps;
    const auto found = std::find_if(steps.begin(), steps.end(),
                                    [&](const Step& step) { return step.id == task.id; });
    if (found != steps.end()) {
        *found = task;
    } else {
        steps.push_back(task);
    }
    commitSteps(std::move(steps), [this] {
        page = Page::tasks;
        modal.reset();
    });
}

// Checks the draft, then takes one of two ways: an entry with new files goes to importFiles(),
// others are put into a copy of the business and committed.
void Desk::saveRecord() {
    const Firm* selected = current();
    if (!selected || !lib) {
        return;
    }
    Record entry = rec;
    entry.title = text::trim(entry.title);
    if (entry.title.empty() && inputs.size() < 2) {
        throw Problem(QB_SENTENCE("Core", "Give this entry a title."));
    }
    entry.cents = 0;
    entry.mode = treatmentIn(entry.year, entry.mode);
    // The plain record treatment carries neither date nor amount, so whatever was typed for them
    // is dropped; the other treatments need both.
    if (entry.mode == Mode::record) {
        entry.posted.reset();
    } else {
        const AmountMarks marks = marksOf(userLocale());
        const auto cents = parseAmount(amount, marks);
        if (!cents) {
            throw Problem(amountHint(marks));
        }
        const Instant date = entry.posted.value_or(dates::now());
        // An entry of 2024 dated 3 January 2025 is refused. The year is wrapped in an optional so
        // that a date without a year fails the test too.
        if (dates::year(date) != std::optional<std::int64_t>(entry.year)) {
            throw Problem(QB_SENTENCE("Core", "Match the transaction date to the selected year."));
        }
        entry.posted = date;
        entry.cents = *cents;
    }

    // New entries of files: the copies and the save run as one job, which
    // also copies the business, on its own thread.
    const auto same = [&](const Record& record) { return record.id == entry.id; };
    if (!inputs.empty() &&
        !(editing && std::any_of(selected->records.begin(), selected->records.end(), same))) {
        importFiles(entry);
        return;
    }
    Firm business = *selected;
    // If the entry being edited is no longer in the business, it is treated like a new one and
    // goes to the front of the list.
    const auto found =
        editing ? std::find_if(business.records.begin(), business.records.end(),
                               [&](const Record& record) { return record.id == entry.id; })
                : business.records.end();
    if (found != business.records.end()) {
        *found = entry;
    } else {
        business.records.insert(business.records.begin(), entry);
    }
    commit(
        std::move(business), false, [this, entry] { savedRecord(entry); }, Changed({entry.id}));
}

void Desk::savedRecord(const Record& entry) {
    reset();
    // Shows the year of the saved entry. Permanent is year 0 and leaves the shown year alone.
    if (entry.year != 0) {
        year = entry.year;
    }
    page = Page::files;
    // The message counts `inputs`, so they may be cleared only after it is made.
    banner = inputs.empty() ? QCoreApplication::translate("Desk", "Entry saved.").toStdString()
                            : QCoreApplication::translate(
                                  "Desk", "Saved %n verified copies. Your originals are unchanged.",
                                  nullptr, int(inputs.size()))
                                  .toStdString();
    inputs.clear();
    modal.reset();
}

} // namespace quillbox
