#pragma once

#include "model/uuid.h"
#include "model/vocabulary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillbox {

// Points in time are seconds since 2001-01-01T00:00:00Z.
using Instant = double;

// One document (an imported file with a verified stored copy) or one manual entry.
struct Record {
    Uuid id = Uuid::random();
    std::string title;
    CategoryTerm category;
    std::int64_t year = permanentYear; // the record belongs to every tax year
    std::string note;
    Mode mode = Mode::record;
    std::int64_t cents = 0;
    std::string filename; // last path component of the imported file; empty for an entry
    std::string hash;     // SHA-256 of the file as 64 lower-case hex digits; empty for an entry
    bool archived = false;
    std::optional<Instant> posted;
    // The kept statement (a document of the same business) this entry was
    // made from; unset for an entry made by hand or from a statement not kept.
    std::optional<Uuid> statement;

    // Name of the stored copy: the upper-case id, a full stop and the
    // lower-cased extension of `filename`.
    std::string leaf() const;

    // Every field counts: a list compares records only through this.
    bool operator==(const Record&) const = default;
};

// One checklist task.
struct Step {
    Uuid id = Uuid::random();
    std::string title;
    std::optional<Instant> due;
    bool repeatYearly = false;
    bool done = false;

    bool operator==(const Step&) const = default;
};

} // namespace quillbox
