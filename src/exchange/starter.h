#pragma once

#include "model/vocabulary.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace quillbox {

// A starter plan: the structure and location that pre-fill a new business.
struct Starter {
    std::int64_t version = 1;
    Structure structure = Structure::singleMemberLlc;
    std::string location;

    // Reads and checks a plan file. Raises SystemError (unreadable),
    // Problem("Choose a small Quillbox plan.") (over 8191 bytes, before any
    // decoding), DecodeError (not the plan's form) or
    // Problem("The plan format is unsupported.").
    static Starter init(const std::filesystem::path& file);
};

} // namespace quillbox
