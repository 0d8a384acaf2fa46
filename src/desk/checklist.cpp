#include "desk/desk.h"

#include "exchange/calendar.h"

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
        Firm business = *selected;
        business.finish(id);
        commit(std::move(business), false, nullptr, Changed(std::in_place));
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
        Firm business = *selected;
        std::erase_if(business.steps, [&](const Step& each) { return each.id == gone.id; });
        commit(
            std::move(business), false, [this, gone] { removed = gone; }, Changed(std::in_place));
    });
}

void Desk::undoRemove() {
    Change change(*this);
    const Firm* selected = current();
    if (!selected || !removed) {
        return;
    }
    attempt([&] {
        Firm business = *selected;
        business.steps.push_back(*removed);
        commit(
            std::move(business), false, [this] { removed.reset(); }, Changed(std::in_place));
    });
}

void Desk::saveCalendar() {
    Change change(*this);
    Hold hold(*this);
    if (!current()) {
        return;
    }
    const std::optional<Path> target = platform_.chooseSave(
        "Quillbox.ics", "Import this snapshot once in your preferred calendar. Calendar services "
                        "may sync task names. Later changes in Quillbox remain local.");
    const Firm* selected = current();
    if (!target || !selected) {
        return;
    }
    attempt([&] {
        quillbox::saveCalendar(*target, calendar(*selected));
        banner = "Calendar file saved. Open it to choose a calendar.";
    });
}

} // namespace quillbox
