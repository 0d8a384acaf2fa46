#pragma once

#include "model/firm.h"
#include "storage/library.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quillbox {

// Writes the tax packet of `year` (or, without a year, the full backup) of
// `firm` as a new folder inside `destination` and returns the new folder.
// The folder is built under a temporary name and renamed to
// "Quillbox <label> <8 hex>" as the last step; on any failure it is removed
// and the error is raised (Problem or SystemError). The library is only read.
std::filesystem::path exportFirm(const Library& lib, const Firm& firm,
                                 const std::filesystem::path& destination,
                                 std::optional<std::int64_t> year);

} // namespace quillbox
