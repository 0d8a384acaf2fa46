#include "desk/desk.h"

#include "model/problem.h"
#include "storage/progress.h"
#include "storage/proved.h"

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
        "Checking the document",
        [copy, hash = record.hash, opened](Progress& progress) {
            *opened = openProved(copy, hash, &progress);
        },
        [this, copy, opened] {
            preview = copy;
            previewFile = opened;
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
    const Uuid id = found->id;
    attempt([&] { commit(std::move(business), false, nullptr, Changed({id})); });
}

} // namespace quillbox
