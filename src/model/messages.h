#pragma once

#include "model/sentence.h"

#include <string_view>

// Sentences that more than one layer raises. Each is shown to the user in the
// program's language (see model/sentence.h).
namespace quillbox::messages {

inline constexpr std::string_view invalidLibrary =
    QB_SENTENCE("Core", "Invalid or newer library. Your existing data has not been replaced.");
inline constexpr std::string_view failedVerification =
    QB_SENTENCE("Core", "A file failed verification. Check the original or backup.");
// An action that ran out of memory; a failed job unwinds before its commit,
// as every failure does.
inline constexpr std::string_view outOfMemory = QB_SENTENCE(
    "Core",
    "There is not enough memory to finish that action. Close other programs and try again.");
#ifdef __APPLE__
inline constexpr std::string_view notRegular =
    QB_SENTENCE("Core", "Choose a regular file, not an alias or folder.");
#else
inline constexpr std::string_view notRegular =
    QB_SENTENCE("Core", "Choose a regular file, not a link or folder.");
#endif

} // namespace quillbox::messages
