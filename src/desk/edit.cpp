#include "desk/amount.h"
#include "desk/desk.h"

#include "exchange/format.h"
#include "model/dates.h"
#include "model/problem.h"
#include "model/text.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <fcntl.h>

#include <algorithm>

namespace quillbox {

namespace {

// Removes the stored copies of the records an import put at the front of
// `business`, and the business folder when the import created it and it is
// empty again, so the library holds exactly what the index names.
void discardImport(const Library& lib, const Firm& business, std::size_t added,
                   bool folderExisted) {
    for (std::size_t i = 0; i < added && i < business.records.size(); ++i) {
        sys::table().unlinkat(AT_FDCWD, lib.file(business, business.records[i]).c_str(), 0);
    }
    if (!folderExisted) {
        const Desk::Path folder = lib.root() / business.id.text();
        sys::table().unlinkat(AT_FDCWD, folder.c_str(), AT_REMOVEDIR);
    }
}

} // namespace

std::vector<Desk::Path> Desk::chooser(bool folders, bool several) {
    Hold hold(*this);
    return platform_.choose(folders, several);
}

void Desk::beginRecord(bool import) {
    Change change(*this);
    Hold hold(*this);
    std::vector<Path> chosen;
    if (import) {
        chosen = chooser(false, true);
        if (chosen.empty()) {
            return;
        }
    }
    inputs = std::move(chosen);
    amount.clear();
    editing = false;
    Record fresh;
    if (inputs.size() == 1) {
        const std::string name = text::toValidUtf8(inputs.front().filename().native());
        fresh.title = std::string(text::stem(name));
    }
    fresh.category = cat != "All categories" ? cat : "Other";
    fresh.year = year;
    fresh.mode = "Record";
    rec = std::move(fresh);
    modal = Sheet::record;
}

void Desk::editRecord(const Record& record) {
    Change change(*this);
    editing = true;
    inputs.clear();
    rec = record;
    amount = record.cents != 0 ? usd(record.cents) : std::string();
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
    if (!modal) {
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
    case Sheet::exporting:
    case Sheet::preview:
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
        throw Problem("Enter a business name.");
    }
    Firm business = firm;
    business.name = name;
    // A new business starts with the checklist of the structure it is saved
    // with; an edited one keeps its tasks whatever its structure becomes.
    if (!editing && business.structure != madeWith_) {
        business.steps = Firm::init(name, business.structure, business.location).steps;
    }
    commit(business, !editing);
    firm = std::move(business);
    madeWith_ = firm.structure;
    modal.reset();
}

void Desk::saveTask() {
    const Firm* selected = current();
    if (!selected) {
        return;
    }
    if (text::trim(task.title).empty()) {
        throw Problem("Enter a task.");
    }
    Firm business = *selected;
    const auto found = std::find_if(business.steps.begin(), business.steps.end(),
                                    [&](const Step& step) { return step.id == task.id; });
    if (found != business.steps.end()) {
        *found = task;
    } else {
        business.steps.push_back(task);
    }
    commit(business);
    page = Page::tasks;
    modal.reset();
}

void Desk::saveRecord() {
    const Firm* selected = current();
    if (!selected || !lib) {
        return;
    }
    Record entry = rec;
    entry.title = text::trim(entry.title);
    if (entry.title.empty() && inputs.size() < 2) {
        throw Problem("Give this entry a title.");
    }
    entry.cents = 0;
    if (entry.year == 0) {
        entry.mode = "Record";
    }
    if (entry.mode == "Record") {
        entry.posted.reset();
    } else {
        const auto cents = parseAmount(amount);
        if (!cents) {
            throw Problem("Enter a positive amount like 125.50 and choose a tax year.");
        }
        const Instant date = entry.posted.value_or(dates::now());
        if (dates::year(date) != std::optional<std::int64_t>(entry.year)) {
            throw Problem("Match the transaction date to the selected year.");
        }
        entry.posted = date;
        entry.cents = *cents;
    }

    Firm business = *selected;
    const std::size_t before = business.records.size();
    const auto found =
        editing ? std::find_if(business.records.begin(), business.records.end(),
                               [&](const Record& record) { return record.id == entry.id; })
                : business.records.end();
    bool imported = false;
    bool folderExisted = true;
    if (found != business.records.end()) {
        *found = entry;
    } else if (!inputs.empty()) {
        folderExisted = files::present(lib->root() / business.id.text());
        lib->attach(inputs, entry, business);
        imported = true;
    } else {
        business.records.insert(business.records.begin(), entry);
    }
    try {
        commit(business);
    } catch (...) {
        if (imported) {
            discardImport(*lib, business, business.records.size() - before, folderExisted);
        }
        throw;
    }

    reset();
    if (entry.year != 0) {
        year = entry.year;
    }
    page = Page::files;
    banner = inputs.empty() ? std::string("Entry saved.")
                            : "Saved " + std::to_string(inputs.size()) +
                                  " verified copies. Your originals are unchanged.";
    inputs.clear();
    modal.reset();
}

} // namespace quillbox
