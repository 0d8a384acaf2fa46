#pragma once

#include "model/firm.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one JSON form of businesses, records and tasks.
//
// Writing: compact, keys in the order of their rows (model/fields.h), "\/"
// for the slash, raw UTF-8, control characters as \b \f \n \r \t or \u00xx,
// absent optionals omitted, integers exact, instants in the shortest form
// that reads back as the same double. Raises Problem when a text is not valid
// UTF-8 (nothing is written).
//
// Reading: any valid JSON, unknown keys ignored, the last of duplicate keys
// wins, a leading UTF-8 byte-order mark skipped. A missing, null or mistyped
// required key, a bad identifier, an integer outside 64 bits or a number
// outside the double range raises DecodeError with a sentence that names the
// file (`name`) and says what is wrong. A record's "mode" other than the
// three treatments raises Problem(messages::invalidLibrary), as validation
// would. Other invariants are not checked here.
namespace quillbox::codec {

// Bytes of spare capacity after the text that let the reader parse in place.
// A text with less spare capacity is copied once before parsing.
inline constexpr std::size_t padding = 64;
// Largest text the reader can decode.
std::size_t capacity();

std::string encode(const Firm& firm);
std::string encode(const std::vector<Firm>& firms);
// The index of the businesses pointed to, in that order: a list in which one
// business is replaced or added is written without copying the others.
std::string encode(std::span<const Firm* const> firms);
// One business of an index as it is to be written: `firm`, with `steps` as
// its checklist in place of its own when set, so that a change of the
// checklist alone is written without a copy of the records.
struct Part {
    const Firm* firm = nullptr;
    const std::vector<Step>* steps = nullptr;

    const std::vector<Step>& checklist() const { return steps ? *steps : firm->steps; }
};
// `buffer` may be the text of an earlier call, whose memory is then written
// again rather than newly taken (unless it is far larger than needed).
std::string encode(std::span<const Part> firms, std::string buffer = {});

// A JSON array of businesses (the index).
std::vector<Firm> decodeFirms(const std::string& json, std::string_view name);
// The same for an index in the form the writer writes (every key known and
// once, keys without escapes, `json` with the padding), read straight from
// the parser without a parse tree or a copy of the texts, so that loading
// holds little more than the text and the businesses. Nothing for any other
// text, valid or not: decodeFirms reads that one by the full rules. Now and
// then `consumed(n)` says that the reader will not look at the first `n`
// bytes of `json` again, which the caller may then discard.
std::optional<std::vector<Firm>> decodeWritten(const std::string& json,
                                               const std::function<void(std::size_t)>& consumed);
// One business as a JSON object (a backup's "Business.json").
Firm decodeFirm(const std::string& json, std::string_view name);

// The three keys of a starter plan, read by the same rules; all three required.
struct Plan {
    std::int64_t version = 0;
    std::string structure;
    std::string location;
};
Plan decodePlan(const std::string& json, std::string_view name);

} // namespace quillbox::codec
