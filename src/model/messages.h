#pragma once

#include <string_view>

// Sentences that more than one layer raises. Each is shown to the user as it is.
namespace quillbox::messages {

inline constexpr std::string_view invalidLibrary =
    "Invalid or newer library. Your existing data has not been replaced.";
inline constexpr std::string_view failedVerification =
    "A file failed verification. Check the original or backup.";
// An action that ran out of memory; a failed job unwinds before its commit,
// as every failure does.
inline constexpr std::string_view outOfMemory =
    "There is not enough memory to finish that action. Close other programs and try again.";
#ifdef __APPLE__
inline constexpr std::string_view notRegular = "Choose a regular file, not an alias or folder.";
#else
inline constexpr std::string_view notRegular = "Choose a regular file, not a link or folder.";
#endif

} // namespace quillbox::messages
