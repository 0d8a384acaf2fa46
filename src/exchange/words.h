#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the documents search reads from stored copies. Reads only; writes
// nothing anywhere.
namespace quillbox::words {

// SHA-256 of `bytes` as 64 lower-case hex digits, the form of a record's hash.
std::string sha256(std::string_view bytes);

// The bytes of a stored copy (Library::file), only when they are at most
// `limit` bytes and their digest is `hash`; nothing when the copy is missing,
// a link, not a regular file, unreadable, larger, or differs. Never raises.
std::optional<std::string> verified(const std::filesystem::path& copy, const std::string& hash,
                                    std::size_t limit);

// The text of a text or CSV document: its first 1 MiB, read as UTF-8 (a
// byte-order mark skipped) or, when that is not valid UTF-8, as Windows-1252.
std::string plainText(std::string_view bytes);

} // namespace quillbox::words
