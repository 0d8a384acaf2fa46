#pragma once

#include "storage/hashing.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillbox {

// What verifying an exported folder found, document by document.
struct Proof {
    enum class Kind { packet, backup };
    enum class State {
        verified,   // its SHA-256 equals the listed one
        differs,    // its SHA-256 is another
        missing,    // listed, but absent from "Documents"
        extra,      // in "Documents", but nothing lists it
        unreadable, // could not be opened or read (`reason` is the system's)
        refused,    // a name leaving "Documents", a link or not a regular file: never opened
    };
    struct Item {
        State state = State::verified;
        std::string name;  // as listed ("Documents/…"), or the extra file's name
        std::string title; // the listed entry's title (see verifyExport); empty for an extra file
        std::string reason;
    };
    Kind kind = Kind::packet;
    // Listed documents in the order of the listing, then extra files by name.
    std::vector<Item> items;
};

// Re-hashes every document of the tax packet ("Index.csv", whose SHA256
// column holds the digests) or backup ("Business.json") in `folder` and
// compares. A folder holding "Business.json" is a backup, else one holding an
// "Index.csv" with the packet's header is a packet. A record without a stored
// file lists no document. Writes nothing and needs no particular modes or
// owner. Memory is bounded: "Index.csv" is read in 1 MiB blocks of which
// only the names, digests and titles (cut to 256 bytes) of listed documents
// are kept; "Business.json" is read whole up to 1 GiB; at most 99,999 records
// and 99,999 unlisted files are taken. Raises
// Problem("This folder is not a Quillbox tax packet or backup.") for any
// other folder, DecodeError naming the line or byte of an index that cannot
// be read, Problem for an index or "Documents" that is a link (never
// followed), for an index or "Documents" past those bounds, and
// Problem("There is not enough memory to verify this folder.") when memory
// runs out; SystemError when an index or "Documents" cannot be read, Stopped
// when a stop was asked through `progress` (checked between blocks of the
// index and between documents).
Proof verifyExport(const std::filesystem::path& folder, Progress* progress = nullptr);

} // namespace quillbox
