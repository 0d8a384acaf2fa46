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
        std::string title; // the listed entry's title; empty for an extra file
        std::string reason;
    };
    Kind kind = Kind::packet;
    // Listed documents in the order of the listing, then extra files by name.
    std::vector<Item> items;
};

// Re-hashes every document of the tax packet ("Index.csv", whose SHA256
// column holds the digests) or backup ("Business.json") in `folder` and
// compares. A folder holding "Business.json" is a backup, else one holding an
// "Index.csv" with the packet's header is a packet. Writes nothing and needs
// no particular modes or owner. Raises
// Problem("This folder is not a Quillbox tax packet or backup.") for any
// other folder, DecodeError naming the line or byte of an index that cannot
// be read, Problem for an index or "Documents" that is a link (never
// followed), SystemError when an index cannot be read, Stopped when a stop
// was asked through `progress`.
Proof verifyExport(const std::filesystem::path& folder, Progress* progress = nullptr);

} // namespace quillbox
