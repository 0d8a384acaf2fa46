#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

// Inside the codec: the sentences' pieces shared by the reader and the error
// locator, and what the reader does when simdjson refuses a text.
namespace quillbox::codec::detail {

// What the whole text holds: a list of businesses, one business, or a plan.
enum class Shape { firms, firm, plan };

std::string inQuotes(std::string_view text);
// "a" or "an", for a key.
const char* article(std::string_view key);

// Called after simdjson refused `json` (read from byte `start`) with `error`.
// When every cause lies in the value of a key the stored form does not list
// for its object (a number beyond the double range or 64 bits, nesting deeper
// than simdjson reads), returns a copy in which each such value is replaced
// by a 0 and spaces, so that every other byte keeps its place. Otherwise
// raises DecodeError naming `name` and the first fault with its byte.
// Pure: safe from any thread.
std::string ignoringUnknown(const std::string& json, std::size_t start, std::string_view name,
                            simdjson::error_code error, Shape shape);

// Raises DecodeError naming `name` and the first fault of `json` after byte
// `start`, or simdjson's `error` when the scanner finds none.
[[noreturn]] void refuse(const std::string& json, std::size_t start, std::string_view name,
                         simdjson::error_code error);

// Whether `json` may hold a number written "-0", which simdjson reads as the
// integer 0. Cheap; true also for some such bytes inside a text (" -0 ").
bool mayHoldSignedZero(std::string_view json);
// A copy of `json` (read from byte `start`), which simdjson accepts, in which
// each "-0" that is the value of a key holding a double is written "-0.0", so
// that it reads as negative zero; empty when there is none.
std::string signedZeros(const std::string& json, std::size_t start, Shape shape);

} // namespace quillbox::codec::detail
