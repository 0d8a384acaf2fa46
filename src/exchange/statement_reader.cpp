/*
 * Hands statement bytes to a separate reader process and turns its reply into transactions or
 * columns. The three public reads differ in the arguments they pass and the kind of answer they
 * accept; all go through ask, which runs the child, decodes the reply and raises each failure as a
 * Problem.
 */
#include "exchange/statement_reader.h"

#include "model/problem.h"
#include "storage/child.h"
#include "storage/progress.h"

#include <chrono>

namespace quillbox::bank {

namespace {

// A statement of 64 MiB reads in a few seconds; far longer means the reader
// is stuck on something built to make it so.
constexpr std::chrono::seconds timeLimit{30};
// An answer is a few times as large as the statement at most.
constexpr std::size_t largestAnswer = 3 * maxBytes;

} // namespace

StatementReader::StatementReader(std::filesystem::path program)
    : program_(std::move(program)) {}

wire::Answer StatementReader::ask(std::string_view bytes, const std::vector<std::string>& arguments,
                                  Progress* progress) const {
    const Fd content = memoryCopy(bytes);
    const auto started = std::chrono::steady_clock::now();
    // Declared outside the block so that the reply outlives the Child, which is destroyed before
    // the reply is judged.
    std::optional<std::string> reply;
    {
        Child reader(program_, arguments, content.get(), timeLimit, progress);
        reply = reader.all(largestAnswer);
    }
    if (!reply) {
        // A missing reply does not say why it is missing, so the elapsed time decides: from 30
        // seconds on it is reported as too slow, before that as unreadable.
        if (std::chrono::steady_clock::now() - started >= timeLimit) {
            throw Problem(std::string(tooSlow));
        }
        throw Problem(std::string(unreadable));
    }
    auto answer = wire::read(*reply);
    if (!answer) {
        throw Problem(std::string(unreadable));
    }
    if (answer->problem) {
        throw Problem(std::move(*answer->problem));
    }
    return std::move(*answer);
}

std::vector<Transaction> StatementReader::ofx(std::string_view bytes, Progress* progress) const {
    wire::Answer answer = ask(bytes, {"ofx"}, progress);
    // A well-formed answer of the wrong kind is refused too; otherwise a column answer would pass
    // as a statement with no transactions.
    if (answer.columns) {
        throw Problem(std::string(unreadable));
    }
    return std::move(answer.transactions);
}

wire::Columns StatementReader::columns(std::string_view bytes, Progress* progress) const {
    wire::Answer answer = ask(bytes, {"columns"}, progress);
    if (!answer.columns) {
        throw Problem(std::string(unreadable));
    }
    return std::move(*answer.columns);
}

std::vector<Transaction> StatementReader::csv(std::string_view bytes, const Mapping& mapping,
                                              Progress* progress) const {
    std::vector<std::string> arguments = wire::arguments(mapping);
    // The command word goes first, ahead of the nine words of the mapping.
    arguments.insert(arguments.begin(), "csv");
    wire::Answer answer = ask(bytes, arguments, progress);
    if (answer.columns) {
        throw Problem(std::string(unreadable));
    }
    return std::move(answer.transactions);
}

} // namespace quillbox::bank
