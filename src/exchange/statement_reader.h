#pragma once

#include "exchange/bank.h"
#include "exchange/bank_csv.h"
#include "exchange/statement_wire.h"
#include "model/sentence.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace quillbox {
class Progress;
}

namespace quillbox::bank {

inline constexpr std::string_view tooSlow = QB_SENTENCE(
    "Core", "This bank statement took too long to read, so Quillbox stopped reading it.");
inline constexpr std::string_view unreadable =
    QB_SENTENCE("Core", "Quillbox could not read this bank statement; nothing was imported.");

// Statements read by the statement reader program, one process per read,
// killed at a stop (Stopped is raised), after a time limit (Problem(tooSlow))
// and when it fails or answers anything but one well-formed answer
// (Problem(unreadable)). The reader's own refusals arrive as its Problem.
class StatementReader {
public:
    explicit StatementReader(std::filesystem::path program);

    // As readOfx.
    std::vector<Transaction> ofx(std::string_view bytes, Progress* progress) const;
    // The first rows of a CSV statement and the guessed mapping.
    wire::Columns columns(std::string_view bytes, Progress* progress) const;
    // As read(table(bytes), mapping).
    std::vector<Transaction> csv(std::string_view bytes, const Mapping& mapping,
                                 Progress* progress) const;

private:
    wire::Answer ask(std::string_view bytes, const std::vector<std::string>& arguments,
                     Progress* progress) const;
    std::filesystem::path program_;
};

} // namespace quillbox::bank
