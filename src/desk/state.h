#pragma once

#include "desk/bank.h"
#include "desk/earlier.h"
#include "desk/page.h"
#include "exchange/verify.h"
#include "model/firm.h"
#include "model/tables.h"
#include "model/vocabulary.h"
#include "storage/check.h"
#include "storage/fd.h"
#include "storage/library.h"
#include "storage/versions.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

// What the screens draw from, one part per feature. The window reads it
// through the desk's const accessors and changes it only through the desk's
// actions and setters, each of which ends by emitting `changed()`.

// The records pages and the entry sheet.
struct RecordsState {
    using Path = std::filesystem::path;

    // The filters of the records' list.
    std::string query;
    std::optional<CategoryTerm> cat; // nothing: every category
    bool allYears = false;
    // The entry sheet's draft, its amount as typed and the files it imports.
    Record rec;
    std::string amount;
    std::vector<Path> inputs;
    // The document shown, and the proved copy's open descriptor, read by the
    // preview instead of the name.
    std::optional<Path> preview;
    std::shared_ptr<Fd> previewFile;
};

// The checklist: the task sheet's draft and the task removed last (for "Undo").
struct ChecklistState {
    Step task;
    std::optional<Step> removed;
};

// The business sheet's draft and the export sheet's choice.
struct ExchangeState {
    Firm firm;
    bool backup = false;
};

// The bank statement being imported.
struct BankState {
    std::optional<BankImport> statement;
};

// The last library check (one audit per business, shown by the sheet
// "Library check"), the records whose copies were replaced since, and the
// last verified export folder.
struct IntegrityState {
    std::vector<Audit> audits;
    std::vector<Uuid> replaced;
    std::optional<Proof> proof;
    std::filesystem::path proved;
};

// The sheet "Earlier versions of the library": the versions, newest first,
// the one selected, and once read on the job thread, what changed in it since
// the one before and its businesses.
struct VersionsState {
    std::vector<versions::Version> earlierVersions;
    std::optional<std::size_t> earlierSelected;
    bool earlierKnown = false; // the two below are those of the selected version
    std::vector<FirmChanges> earlierChanges;
    std::shared_ptr<const std::vector<Firm>> earlierFirms;
};

struct DeskState : RecordsState,
                   ChecklistState,
                   ExchangeState,
                   BankState,
                   IntegrityState,
                   VersionsState {
    std::optional<Library> lib;
    int pos = 0; // the selected business
    Page page = Page::home;
    std::optional<Sheet> modal;
    std::optional<std::string> issue;
    std::int64_t year = 0; // the tax year shown
    bool editing = false;  // the business or entry sheet edits one that exists
    std::string banner;
    std::string trouble; // why the library did not open
};

} // namespace quillbox
