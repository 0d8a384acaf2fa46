#pragma once

#include "model/firm.h"
#include "storage/library.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quillbox {

// The columns of "Index.csv", in order; the last two name the copy in
// "Documents" and its SHA-256.
inline constexpr std::array<std::string_view, 10> indexColumns{
    "Title",      "Year",  "Transaction date", "Category", "Type",
    "Amount USD", "Notes", "Original name",    "Copy",     "SHA256"};

// Writes the tax packet of `year` (or, without a year, the full backup) of
// `firm` as a new folder inside `destination` and returns the new folder.
// The folder is built under a temporary name and renamed to
// "Quillbox <label> <8 hex>" as the last step; on any failure it is removed
// and the error is raised (Problem or SystemError). The library is only read.
// With `progress`: two passes over each document (copy, proof) and one file
// per document; the final rename is the commit point, so a stop before it
// removes the folder and raises Stopped.
std::filesystem::path exportFirm(const Library& lib, const Firm& firm,
                                 const std::filesystem::path& destination,
                                 std::optional<std::int64_t> year, Progress* progress = nullptr);

} // namespace quillbox
