#pragma once

#include "storage/fd.h"

#include <filesystem>
#include <string_view>

namespace quillbox {

class Progress;

// Opens the stored copy `file` once and proves it: a final link is not
// followed, the open never waits (a FIFO put in the copy's place), anything
// but a regular file is refused, and the content read through the descriptor
// must have the SHA-256 `hash`. Returns that descriptor, at the start of the
// file, so that what is shown afterwards is exactly what was proved. A link,
// another kind of file or other content raises Problem("Copy does not match
// the imported file."); a copy that cannot be opened or read, SystemError.
Fd openProved(const std::filesystem::path& file, std::string_view hash,
              Progress* progress = nullptr);

} // namespace quillbox
