/*
 * Edits the selected business's checklist and exports its dates as a calendar file. Changes are
 * made on a copy of the steps and handed to commitSteps, which saves before the desk's own list
 * changes; a failure ends up in `issue` through attempt.
 */
#include "desk/desk.h"

#include "exchange/calendar.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace quillbox {

void Desk::beginTask() {
    Change change(*this);
    task = Step{};
    modal = Sheet::task;
}

void Desk::editTask(const Step& step) {
    Change change(*this);
    // A copy for the sheet to work on; the checklist itself is not touched here.
    task = step;
    modal = Sheet::task;
}

void Desk::toggleTask(const Uuid& id) {
    Change change(*this);
    const Firm* selected = current();
    if (!selected) {
        return;
    }
    attempt([&] {
        // Finishing a task changes the checklist only.
        Firm tasks;
        // Just the steps are copied, into an otherwise blank business, so a large record list is
        // not duplicated.
        tasks.steps = selected->steps;
        tasks.finish(id);
        commitSteps(std::move(tasks.steps));
    });
}

void Desk::removeTask(const Step& step) {
    Change change(*this);
    const Firm* selected = current();
    if (!selected) {
        return;
    }
    // `step` may be the row's element of `firms`, which the commit replaces.
    const Step gone = step;
    attempt([&] {
        std::vector<Step> steps = selected->steps;
        std::erase_if(steps, [&](const Step& each) { return each.id == gone.id; });
        // Runs after the save has succeeded, possibly once a job ends, so `removed` never names a
        // task that is still saved.
        commitSteps(std::move(steps), [this, gone] { removed = gone; });
    });
}

void Desk::undoRemove() {
    // reset clears `removed`, so this does nothing after a change of page or business.
    if (removed) {
        undo();
    }
}

void Desk::saveCalendar() {
    Change change(*this);
    Hold hold(*this);
    if (!current()) {
        return;
    }
    const std::optional<Path> target = platform_.chooseSave(
        QCoreApplication::translate("Desk", "Save upcoming dates for Calendar").toStdString(),
        "Quillbox.ics",
        QCoreApplication::translate("Desk", "Import this snapshot once in your preferred calendar. "
                                            "Calendar services may sync task names. Later changes "
                                            "in Quillbox remain local.")
            .toStdString());
    // Fetched after the dialog, so no pointer from before it is used.
    const Firm* selected = current();
    if (!target || !selected) {
        return;
    }
    attempt([&] {
        // Qualified, because the member of the same name would hide the free function.
        quillbox::saveCalendar(*target, calendar(*selected));
        banner = QCoreApplication::translate("Desk",
                                             "Calendar file saved. Open it to choose a calendar.")
                     .toStdString();
    });
}

} // namespace quillbox
