#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quillbox {

// Fixed vocabularies, in the order the pickers offer them.
inline constexpr std::array<std::string_view, 7> forms{
    "Single-member LLC", "Multi-member LLC", "Corporation", "Sole proprietorship",
    "Partnership",       "Series LLC",       "Other"};

inline constexpr std::array<std::string_view, 10> categories{"Formation",
                                                             "Tax IDs & elections",
                                                             "Licenses & insurance",
                                                             "Bank statements",
                                                             "Receipts",
                                                             "Invoices",
                                                             "Payroll",
                                                             "Contractors",
                                                             "Returns & payments",
                                                             "Other"};

// The category filter's choice that shows every category; never stored.
inline constexpr std::string_view allCategories = "All categories";

inline constexpr std::array<std::string_view, 3> modes{"Record", "Income", "Expense"};

inline constexpr std::array<std::string_view, 18> types{
    "pdf", "png",  "jpg",  "jpeg", "tif", "tiff",    "heic",  "csv", "txt",
    "rtf", "xlsx", "docx", "ods",  "odt", "numbers", "pages", "qbo", "ofx"};

template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& table, std::string_view text) {
    return std::find(table.begin(), table.end(), text) != table.end();
}

// The calendar year in the user's time zone when this was first called; the
// same for the rest of the run.
std::int64_t nowYear();

} // namespace quillbox
