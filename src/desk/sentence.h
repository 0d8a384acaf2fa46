#pragma once

#include "model/sentence.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

// The core's sentences in the program's language.
namespace quillbox {

// What the user reads when an action fails by anything but an exception.
inline constexpr std::string_view unexpectedError =
    QB_SENTENCE("Core", "An unexpected error stopped that action.");

// A sentence marked QB_SENTENCE("Core", …), translated, with `parts` in its
// %1 … %9 (the English sentence itself when there is no translation).
std::string translated(std::string_view sentence, const std::vector<std::string>& parts = {});

// What the user reads for a raised error: a Problem's or a SystemError's
// sentence translated with its parts in place; any other error's
// description as it is.
std::string shownError(const std::exception& error);

} // namespace quillbox
