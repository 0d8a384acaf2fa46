#pragma once

#include <string_view>

// Sentences that more than one layer raises. Each is shown to the user as it is.
namespace quillbox::messages {

inline constexpr std::string_view invalidLibrary =
    "Invalid or newer library. Your existing data has not been replaced.";
inline constexpr std::string_view failedVerification =
    "A file failed verification. Check the original or backup.";
#ifdef __APPLE__
inline constexpr std::string_view notRegular = "Choose a regular file, not an alias or folder.";
#else
inline constexpr std::string_view notRegular = "Choose a regular file, not a link or folder.";
#endif

} // namespace quillbox::messages
