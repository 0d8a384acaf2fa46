#pragma once

#include "model/firm.h"

#include <filesystem>
#include <string>

namespace quillbox {

// The iCalendar text of the open, dated tasks of `firm`, stamped with `now`:
// folded at 75 octets, every line ending in CR LF. Never fails.
std::string calendar(const Firm& firm, Instant now);
// The same stamped with the current moment.
std::string calendar(const Firm& firm);
// Writes calendar text to `file` atomically (outside the library), replacing
// what is there. Raises SystemError.
void saveCalendar(const std::filesystem::path& file, const std::string& text);

} // namespace quillbox
