#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode questions about UTF-8 text, answered with ICU.
namespace quillbox::text {

// Removes White_Space characters (line breaks included) from both ends.
std::string trim(std::string_view text);
// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemes(std::string_view text);
// True when any character is of general category Cc or Cf.
bool hasControlOrFormat(std::string_view text);
// Equal as Unicode text: canonically equivalent forms compare equal.
bool canonicallyEqual(std::string_view a, std::string_view b);
// Case-folded form for searching: letter case ignored, accents kept.
std::string fold(std::string_view text);
bool validUtf8(std::string_view text);
// Replaces each ill-formed sequence by U+FFFD.
std::string toValidUtf8(std::string_view bytes);
// Unicode lower case (root locale).
std::string lower(std::string_view text);
// A to Z become a to z; every other byte stays as it is (UTF-8 sequences too).
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowerAscii(std::string_view text);
// Text after the last full stop of a file name; empty when the name has no
// full stop, when its only full stop is its first character, or when it ends
// in a full stop.
std::string_view extension(std::string_view name);
// The name without its full stop and extension ("a.b.c" gives "a.b"); the name
// itself when it has no extension.
std::string_view stem(std::string_view name);

} // namespace quillbox::text
