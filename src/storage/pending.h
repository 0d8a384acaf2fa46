#pragma once

#include "model/firm.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record of names an import or a restore is about to give final names in
// the library: written durably before the first of them appears and removed
// once the index that names them has replaced the old one (or once they were
// taken out again). A program killed in between leaves the record, and the
// next start-up settles it against the index it loaded. Internal to storage.
namespace quillbox::pending {

// The record's name in the library folder. It shares the program's prefix
// and is not of the temporary pattern, so the sweep of leftovers never takes
// it before it was settled.
inline constexpr std::string_view fileName = ".quillbox-pending";

// A name that is about to appear: a restored business's folder in the
// library folder (`leaf` empty), or an imported copy in its business folder.
struct Name {
    std::string firm; // the business's id, the folder's name
    std::string leaf;
    friend bool operator==(const Name&, const Name&) = default;
};

// The record's text, and its strict reading: nothing unless every line is a
// name of the form written (an id in upper case, a leaf of an id and an
// accepted type).
std::string text(const std::vector<Name>& names);
std::optional<std::vector<Name>> parse(std::string_view text);

// Replaces the record in `root` atomically and durably (files::write).
// Raises SystemError.
void write(const std::filesystem::path& root, const std::vector<Name>& names);

// At start-up, once the lock is held and the index loaded as `firms`: each
// name of the record that `firms` names stays, each one it does not is
// removed (the operation that wrote it never committed): a copy only when it
// is a regular file, a folder with what it holds, nothing followed. The
// touched folders are fsynced, then the record goes. A record that cannot be
// read or is not of the written form is left, with everything it names.
// `root` is the opened library folder. Never raises.
void settle(int root, const std::vector<Firm>& firms) noexcept;

} // namespace quillbox::pending
