#pragma once

#include <cstdint>

namespace quillbox {

// The calendar year in the user's time zone when this was first called; the
// same for the rest of the run.
std::int64_t nowYear();

} // namespace quillbox
