#pragma once

// What every fuzz target asserts: a broken promise stops the run with the
// reason, so libFuzzer keeps the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillbox::fuzz {

inline void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// A sentence for the user: not empty, ends with a full stop.
inline void sentence(std::string_view text) {
    require(text.size() > 1 && text.back() == '.', "a failure is told in a sentence");
}

} // namespace quillbox::fuzz
