#pragma once

#include "model/firm.h"
#include "storage/hashing.h"
#include "storage/library.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillbox {

// One thing wrong with the stored copies of a business.
struct Finding {
    enum class Kind {
        missing,    // a record names a copy that is absent
        changed,    // the copy's SHA-256 differs from the record's
        unreadable, // the copy could not be opened or read (`reason` says why)
        irregular,  // the copy is a link, folder, FIFO, device or socket: never followed or read
        unlisted,   // a file in the business folder that no record names
        folder,     // the business folder itself is a link or not a folder: not entered
        unnamed,    // a folder in the library folder that no business names
        version,    // an earlier version that cannot be read (`name` its file, `reason` why)
    };
    Kind kind = Kind::missing;
    Uuid record;      // the record named by missing/changed/unreadable/irregular
    std::string name; // the entry's name in the business folder (a leaf, or the folder's id),
                      // or in the library folder (unnamed)
    std::string reason;
    std::string title; // the record's title, as the index or the earlier version holding it has it
};

// What checking one business found: how many of its stored copies verified,
// and each problem, records in stored order first, then unlisted files by name.
// The library folder's own audit (`library` set, `firm` nil, no copies) holds
// the folders no business names, by name.
struct Audit {
    Uuid firm;
    std::string name; // the business's name, as the index or the earlier version holding it has it
    bool library = false;
    std::size_t copies = 0; // records that name a stored copy
    std::size_t verified = 0;
    std::vector<Finding> findings;
};

// Re-hashes every stored copy of every business of `firms` in `lib`, and
// every copy that an earlier version (storage/versions.h) still names, and
// returns one Audit per business, in order (the copies only earlier versions
// name counted with their business; a business only earlier versions hold
// after the others), followed by the library folder's own audit when it
// holds folders (not links) that no business of `firms` or of an earlier
// version names, other than the program's own temporary ones and the
// versions' folder, or when an earlier version cannot be read. Reads only: nothing inside or
// outside the library is changed, created or removed. Entries are opened
// relative to the library's own folders without following links, and only a
// regular file is ever read, so a FIFO never blocks and nothing outside the
// library is reached. Hashes on up to one thread per core, reporting to
// `progress`. Never raises for what it finds; raises Stopped when a stop was
// asked, SystemError only when the library folder itself cannot be opened.
// Threads: runs on the caller's thread (the desk's job thread) and joins
// every hashing thread before it returns or raises; `lib` and `firms` are
// only read, so they must not change until it returns.
std::vector<Audit> check(const Library& lib, const std::vector<Firm>& firms,
                         Progress* progress = nullptr);

// Puts `original` back as the stored copy of `record` of `firm`. Refuses with
// Problem("This file is not the original: its SHA-256 differs.") unless the
// file's SHA-256 equals the record's hash; refuses a link or non-regular file
// as every import does. The copy is written under a temporary name in the
// business folder, proved and made durable, then renamed over the old entry
// and the folder fsynced: until that rename the old entry is left as it was,
// and on any failure the temporary copy is removed. Raises Problem or
// SystemError (Stopped before the rename when a stop was asked). A business
// folder that is a link is refused, never entered. Threads: any one thread at
// a time per business folder (the desk's job thread); it starts none.
void replace(const Library& lib, const Firm& firm, const Record& record,
             const std::filesystem::path& original, Progress* progress = nullptr);

} // namespace quillbox
