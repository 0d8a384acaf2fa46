#pragma once

#include "model/firm.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

// The iCalendar text of the open, dated tasks of `firm`, stamped with `now`:
// folded at 75 octets, every line ending in CR LF. Never fails.
std::string calendar(const Firm& firm, Instant now);
// The same stamped with the current moment.
std::string calendar(const Firm& firm);
// One logical line folded for iCalendar: CR LF and a space are put before a
// scalar that would take the physical line to 75 octets or more, so no
// physical line holds more than 74 octets and no scalar is split. The result
// has no final CR LF.
std::string foldLine(std::string_view line);
// Writes calendar text to `file` atomically (outside the library), replacing
// what is there. Raises SystemError.
void saveCalendar(const std::filesystem::path& file, const std::string& text);

} // namespace quillbox
