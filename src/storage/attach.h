#pragma once

#include "model/firm.h"
#include "storage/library.h"

#include <filesystem>

namespace quillbox {

class Progress;

// Makes `source` the verified copy of the record `entry` of `firm`, which has
// no document yet, through the same all-or-nothing copy as an import
// (Library::attach of one file): refused as an import is refused (a type not
// kept, a link or other non-regular file, a digest the business holds
// already, with the import's sentences) and raising what it raises. The
// record gets the file's name and digest and keeps its id and every other
// field; the copy waits under a temporary name for the save that names it
// (Library::save with the result), and takes the record's own stored name.
// Raises Problem when `firm` has no record `entry` or that record has a
// document. On failure `firm` is unchanged and nothing this call made stays.
[[nodiscard]] Library::Attached attachTo(const Library& library,
                                         const std::filesystem::path& source, const Uuid& entry,
                                         Firm& firm, Progress* progress = nullptr);

} // namespace quillbox
