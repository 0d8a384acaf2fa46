#include "desk/desk.h"

#include "model/problem.h"
#include "storage/digest.h"

#include <algorithm>

namespace quillbox {

void Desk::openPreview(const Record& record) {
    Change change(*this);
    const Firm* selected = current();
    if (!lib || !selected) {
        return;
    }
    attempt([&] {
        const Path copy = lib->file(*selected, record);
        if (digest(copy) != record.hash) {
            throw Problem("Copy does not match the imported file.");
        }
        preview = copy;
        modal = Sheet::preview;
    });
}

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
    attempt([&] { commit(business); });
}

} // namespace quillbox
