// The library check, the replace of a damaged copy from its original and the
// verification of an exported folder, each run as a job.

#include "desk/desk.h"
#include "exchange/verify.h"
#include "model/problem.h"
#include "storage/check.h"
#include "storage/progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace quillbox {

// Needs at least one business, unlike canVerify, which looks at a folder chosen later.
bool Desk::canCheck() const {
    return lib.has_value() && !firms_->empty() && !modal && !busy() && trouble.empty();
}

bool Desk::canVerify() const {
    return lib.has_value() && !modal && !busy() && trouble.empty();
}

void Desk::checkLibrary() {
    Change change(*this);
    if (!canCheck()) {
        return;
    }
    attempt([&] {
        auto result = std::make_shared<std::vector<Audit>>();
        const Library* library = &*lib;
        // run() returns before the work is done, so the result sits in shared storage: the worker
        // fills it, and the closing function moves it out after the work has ended. `library` is a
        // plain pointer, so lib has to stay set until then.
        run(
            QCoreApplication::translate("Desk", "Checking the library").toStdString(),
            [library, all = snapshot(), result](Progress& progress) {
                *result = check(*library, *all, &progress);
            },
            [this, result] {
                audits = std::move(*result);
                // These ids belong to the audit just replaced.
                replaced.clear();
                modal = Sheet::audit;
            });
    });
}

void Desk::replaceCopy(const Uuid& firmId, const Uuid& recordId) {
    Change change(*this);
    // Works only from the open audit sheet, so canCheck, which wants no sheet open, cannot serve
    // as the test here.
    if (!lib || modal != Sheet::audit || working()) {
        return;
    }
    const auto owner =
        std::find_if(firms_->begin(), firms_->end(), [&](const Firm& f) { return f.id == firmId; });
    if (owner == firms_->end()) {
        return;
    }
    const auto record = std::find_if(owner->records.begin(), owner->records.end(),
                                     [&](const Record& r) { return r.id == recordId; });
    // An entry without a file has no copy to replace.
    if (record == owner->records.end() || record->filename.empty()) {
        return;
    }
    Hold hold(*this);
    const std::vector<Path> chosen =
        chooser({.title = QCoreApplication::translate("Desk", "Choose the original of “%1”")
                              .arg(QString::fromStdString(record->title))
                              .toStdString(),
                 .filters = {}});
    if (chosen.empty()) {
        return;
    }
    attempt([&] {
        const Library* library = &*lib;
        // The worker gets its own copies of the business and the record, so it does not read
        // firms_. The id is noted in `replaced` only when the work ended without an exception.
        run(
            QCoreApplication::translate("Desk", "Replacing a copy").toStdString(),
            [library, business = *owner, entry = *record, original = chosen.front()](
                Progress& progress) { replace(*library, business, entry, original, &progress); },
            [this, recordId] { replaced.push_back(recordId); });
    });
}

void Desk::showStray(const Uuid& firmId, const std::string& name) {
    Change change(*this);
    // The name must be a single path component. With a slash, "." or "..", the path built below
    // could lead away from the entries of the business's own folder.
    if (!lib || name.empty() || name.find('/') != std::string::npos || name == "." ||
        name == "..") {
        return;
    }
    Hold hold(*this);
    platform_.reveal(lib->root() / firmId.text() / name);
}

void Desk::verifyFolder() {
    Change change(*this);
    if (!canVerify()) {
        return;
    }
    Hold hold(*this);
    const std::vector<Path> chosen =
        chooser({.title = QCoreApplication::translate("Desk", "Choose an exported folder to verify")
                              .toStdString(),
                 .folders = true,
                 .filters = {}});
    if (chosen.empty()) {
        return;
    }
    attempt([&] {
        auto result = std::make_shared<Proof>();
        run(
            QCoreApplication::translate("Desk", "Verifying the folder").toStdString(),
            [result, folder = chosen.front()](Progress& progress) {
                *result = verifyExport(folder, &progress);
            },
            [this, result, folder = chosen.front()] {
                proof = std::move(*result);
                // Kept with the proof, so that the result can be matched to its folder.
                proved = folder;
                modal = Sheet::proof;
            });
    });
}

} // namespace quillbox
