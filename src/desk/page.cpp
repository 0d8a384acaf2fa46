/*
 * Turns pages and sheets into their fixed names and back. A name is looked up by the enumerator's
 * value, and the way back searches those same names, so the two directions cannot disagree. An
 * unknown name gives nothing.
 */
#include "desk/page.h"

#include "model/sentence.h"

namespace quillbox {

namespace {

constexpr std::array<std::string_view, 5> pageNames{
    QB_SENTENCE("Core", "Overview"), QB_SENTENCE("Core", "Documents"),
    QB_SENTENCE("Core", "Checklist"), QB_SENTENCE("Core", "Tax packet"),
    QB_SENTENCE("Core", "Archive")};
constexpr std::array<Sheet, 10> allSheets{
    Sheet::firm,        Sheet::record,      Sheet::task,  Sheet::exporting, Sheet::preview,
    Sheet::bankColumns, Sheet::bankPreview, Sheet::audit, Sheet::proof,     Sheet::versions};
// Indexed by the enumerator's value, so the order must be that of Sheet: Sheet::audit is 7 and
// gives "check". A new sheet needs an entry here and in allSheets, or sheetNamed() will not find
// it.
constexpr std::array<std::string_view, 10> sheetNames{"firm",    "record",       "task", "export",
                                                      "preview", "bank-columns", "bank", "check",
                                                      "verify",  "versions"};

} // namespace

std::string_view name(Page page) {
    return pageNames[static_cast<std::size_t>(page)];
}

std::optional<Page> pageNamed(std::string_view raw) {
    for (const Page page : allPages) {
        if (name(page) == raw) {
            return page;
        }
    }
    return std::nullopt;
}

std::string_view name(Sheet sheet) {
    return sheetNames[static_cast<std::size_t>(sheet)];
}

std::optional<Sheet> sheetNamed(std::string_view raw) {
    for (const Sheet sheet : allSheets) {
        if (name(sheet) == raw) {
            return sheet;
        }
    }
    return std::nullopt;
}

} // namespace quillbox
