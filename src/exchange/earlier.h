#pragma once

#include "exchange/restore.h"
#include "model/firm.h"
#include "storage/library.h"

#include <string_view>

namespace quillbox {

// Brings back `firm`, a business of an earlier version, as a new business
// beside the current ones, as a backup's restore does: a fresh id, its name
// with `mark` (restore.h), and a copy of each stored document the version names,
// copied from the business's folder in the library and proved against its
// record, into a folder of the temporary pattern that `staged` learns
// (Library::save gives it the new id as its name; Library::discard removes
// it). Never writes the index. Raises Problem when a copy is missing or
// differs from its record, SystemError for a file-system failure; on failure
// the staged folder is removed. With `progress`: two passes over each copy.
Firm restoreEarlier(const Library& lib, Firm firm, Library::Attached& staged,
                    Progress* progress = nullptr, std::string_view mark = restoredMark);

} // namespace quillbox
