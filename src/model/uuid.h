#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

// A 128-bit identifier. New ones are random (version 4, variant 1); the text
// form is always written upper case in the 8-4-4-4-12 pattern.
struct Uuid {
    std::array<unsigned char, 16> bytes{};

    // A fresh random identifier from the system's CSPRNG. Cheap enough to call
    // for every new record and task.
    static Uuid random();
    // Reads 8-4-4-4-12 hex text in upper or lower case; nothing else (no
    // braces, no prefix, no surrounding space).
    static std::optional<Uuid> parse(std::string_view text);
    // The 36-character upper-case form.
    std::string text() const;
    // Writes the same 36 characters to `out`, which has room for them.
    void write(char* out) const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// Hashes all sixteen bytes: ids read from a file need not be random.
struct UuidHash {
    std::size_t operator()(const Uuid& id) const noexcept;
};

} // namespace quillbox
