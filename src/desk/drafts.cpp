// The setters through which the sheets and the filters change the desk's
// drafts as the user types; each emits changed().

#include "desk/desk.h"
#include "desk/entry_day.h"
#include "model/dates.h"

namespace quillbox {

void Desk::setFirmName(const std::string& name) {
    Change change(*this);
    firm.name = name;
}

void Desk::setFirmStructure(const StructureTerm& structure) {
    Change change(*this);
    firm.structure = structure;
}

void Desk::setFirmLocation(const std::string& location) {
    Change change(*this);
    firm.location = location;
}

void Desk::setTaskTitle(const std::string& title) {
    Change change(*this);
    task.title = title;
}

// Clearing the due date also ends the yearly repeat, since a repeat has no date to start from.
// Giving a date leaves the flag as it was.
void Desk::setTaskDue(std::optional<Instant> due) {
    Change change(*this);
    task.due = due;
    if (!due) {
        task.repeatYearly = false;
    }
}

void Desk::setTaskRepeats(bool yearly) {
    Change change(*this);
    task.repeatYearly = yearly;
}

void Desk::setRecordTitle(const std::string& title) {
    Change change(*this);
    rec.title = title;
}

void Desk::setRecordCategory(const CategoryTerm& category) {
    Change change(*this);
    rec.category = category;
}

// A date of 15 March 2023 moved to 2024 becomes 15 March 2024. The moved date replaces the old
// one, so 29 February 2024 taken to 2023 and back stays on 28 February. Without a date, today's
// day and month are used.
void Desk::setRecordYear(std::int64_t taxYear) {
    Change change(*this);
    rec.year = taxYear;
    // The transaction date follows the year into it; Permanent keeps it for
    // a return to a year.
    if (const auto moved = dayInYear(rec.posted.value_or(dates::now()), taxYear)) {
        rec.posted = moved;
    }
}

void Desk::setRecordMode(Mode mode) {
    Change change(*this);
    rec.mode = mode;
}

void Desk::setRecordPosted(std::optional<Instant> posted) {
    Change change(*this);
    rec.posted = posted;
}

void Desk::setRecordNote(const std::string& note) {
    Change change(*this);
    rec.note = note;
}

// Keeps the text as typed, so a half-typed amount is no error here; saveRecord() parses it with
// the marks of the user's locale.
void Desk::setAmount(const std::string& typed) {
    Change change(*this);
    amount = typed;
}

void Desk::setStatementCategory(const CategoryTerm& category) {
    Change change(*this);
    if (statement) {
        statement->category = category;
    }
}

// Without a statement draft this leaves the drafts as they are.
void Desk::setStatementKeep(bool on) {
    Change change(*this);
    if (statement) {
        statement->keep = on;
    }
}

void Desk::setQuery(const std::string& text) {
    Change change(*this);
    query = text;
}

// With no category chosen, prepareRecord() gives a new entry Category::other.
void Desk::setCategory(std::optional<CategoryTerm> category) {
    Change change(*this);
    cat = std::move(category);
}

void Desk::setAllYears(bool on) {
    Change change(*this);
    allYears = on;
}

// New entries start in this year, and a tax packet is exported for it.
void Desk::setYear(std::int64_t shown) {
    Change change(*this);
    year = shown;
}

void Desk::seeAllTasks() {
    Change change(*this);
    page = Page::tasks;
}

} // namespace quillbox
