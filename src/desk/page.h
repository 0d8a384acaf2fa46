#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillbox {

// The pages of a business, in sidebar order; the raw value is the shown name.
enum class Page { home, files, tasks, tax, trash };
inline constexpr std::array<Page, 5> allPages{Page::home, Page::files, Page::tasks, Page::tax,
                                              Page::trash};
std::string_view name(Page page); // "Overview", "Documents", "Checklist", "Tax packet", "Archive"
std::optional<Page> pageNamed(std::string_view raw); // exact, case-sensitive

// The editor sheets; the raw value is the sheet's identity.
enum class Sheet {
    firm,
    record,
    task,
    exporting,
    preview,
    bankColumns,
    bankPreview,
    audit,
    proof,
    versions
};
// "firm", "record", "task", "export", "preview", "bank-columns", "bank", "check", "verify",
// "versions"
std::string_view name(Sheet sheet);
std::optional<Sheet> sheetNamed(std::string_view raw);

} // namespace quillbox
