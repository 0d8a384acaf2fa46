#pragma once

#include "exchange/bank.h"
#include "exchange/bank_csv.h"
#include "model/sentence.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The answers of the statement reader, the helper program that parses bank
// statements outside the window's process, and the window's strict reading
// of them. Integers are decimal digits and a space; texts are their length,
// a colon and their bytes; an instant is its shortest round-trip decimal.
namespace quillbox::bank::wire {

// The reader ran out of the memory it may use.
inline constexpr std::string_view tooComplex =
    QB_SENTENCE("Core", "This bank statement needs more memory to read than Quillbox allows.");

// The head of a CSV statement for the column sheet.
struct Columns {
    Table head; // the first rows, as many as the sheet shows
    Mapping guess;
};

// One answer: a sentence for the user, the transactions, or the columns.
struct Answer {
    std::optional<std::string> problem;
    std::vector<Transaction> transactions;
    std::optional<Columns> columns;
};

std::string problem(std::string_view sentence);
std::string transactions(const std::vector<Transaction>& list);
std::string columns(const Columns& head);

// Reads an answer; nothing when the bytes are not exactly one answer.
std::optional<Answer> read(std::string_view bytes);

// A mapping as the reader's arguments, and back; nothing when malformed.
std::vector<std::string> arguments(const Mapping& mapping);
std::optional<Mapping> mapping(const std::vector<std::string>& arguments);

} // namespace quillbox::bank::wire
