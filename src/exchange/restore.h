#pragma once

#include "model/firm.h"
#include "model/sentence.h"
#include "storage/library.h"

#include <filesystem>
#include <string_view>

namespace quillbox {

// Copies and proves each stored document of `firm` from the folder `source`
// (its documents under their stored names) into a new folder of the temporary
// pattern in the library, as the returned staging says; `from` names the
// origin in messages, and each copy is named by its record's file name when
// `byFileName`, else by its stored name. On failure the staged folder is
// removed and the error raised. With `progress`: two passes over each copy
// and one file per document.
Library::Attached stageCopies(const Library& lib, const Firm& firm, int source,
                              const std::filesystem::path& from, bool byFileName,
                              Progress* progress);

// What the name of a business brought back as a new one gains, in English;
// the window gives the translation of the user's language.
inline constexpr std::string_view restoredMark = QB_SENTENCE("Core", " (restored)");

// Reads the backup in `folder` as a new business (fresh id, name + `mark`)
// and copies and proves its documents into a folder of the temporary pattern
// in the library folder, which `staged` learns: Library::save(firms, staged)
// gives it the new id as its name just before the index names the business
// (and Library::discard(staged) removes it when that save fails). A backup
// without documents stages nothing. Never writes the index. On failure the
// staged folder is removed and the error is raised. With `progress`: two
// passes over each document (copy, proof) and one file per document; a stop
// unwinds as a failure.
Firm restoreFirm(const Library& lib, const std::filesystem::path& folder, Library::Attached& staged,
                 Progress* progress = nullptr, std::string_view mark = restoredMark);

} // namespace quillbox
