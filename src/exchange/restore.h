#pragma once

#include "model/firm.h"
#include "storage/library.h"

#include <filesystem>

namespace quillbox {

// Reads the backup in `folder` as a new business (fresh id, name + " (restored)")
// and copies and proves its documents into a folder of the temporary pattern
// in the library folder, which `staged` learns: Library::save(firms, staged)
// gives it the new id as its name just before the index names the business
// (and Library::discard(staged) removes it when that save fails). A backup
// without documents stages nothing. Never writes the index. On failure the
// staged folder is removed and the error is raised. With `progress`: two
// passes over each document (copy, proof) and one file per document; a stop
// unwinds as a failure.
Firm restoreFirm(const Library& lib, const std::filesystem::path& folder, Library::Attached& staged,
                 Progress* progress = nullptr);

} // namespace quillbox
