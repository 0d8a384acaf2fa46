#include "desk/page.h"

namespace quillbox {

namespace {

constexpr std::array<std::string_view, 5> pageNames{"Overview", "Documents", "Checklist",
                                                    "Tax packet", "Archive"};
constexpr std::array<Sheet, 9> allSheets{Sheet::firm,        Sheet::record,  Sheet::task,
                                         Sheet::exporting,   Sheet::preview, Sheet::bankColumns,
                                         Sheet::bankPreview, Sheet::audit,   Sheet::proof};
constexpr std::array<std::string_view, 9> sheetNames{
    "firm", "record", "task", "export", "preview", "bank-columns", "bank", "check", "verify"};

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
