#pragma once

#include "model/firm.h"
#include "storage/library.h"

#include <filesystem>

namespace quillbox {

// Reads the backup in `folder` as a new business (fresh id, name + " (restored)")
// and copies and proves its documents into the library folder of the new id.
// Never writes the index. On failure the new business folder is removed and
// the error is raised. With `progress`: two passes over each document (copy,
// proof) and one file per document; a stop unwinds as a failure.
Firm restoreFirm(const Library& lib, const std::filesystem::path& folder,
                 Progress* progress = nullptr);

} // namespace quillbox
