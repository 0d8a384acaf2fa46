// Reads one bank statement for the window, in a process of its own, so that a
// hostile or broken statement can exhaust only this process. The statement
// is descriptor 3; the one answer (see exchange/statement_wire.h) leaves on
// standard output, and the process ends:
//   "ofx"                 the transactions of an OFX or QFX statement
//   "columns"             the first rows of a CSV statement and the guessed mapping
//   "csv" + the mapping   the transactions of a CSV statement
// Nothing of the statement is ever written to a file.
#include "exchange/bank.h"
#include "exchange/bank_csv.h"
#include "exchange/statement_wire.h"
#include "render/sandbox.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace quillbox;

constexpr int statementFd = 3;
// The rows the column sheet shows: a header and eight more.
constexpr std::size_t shownRows = 9;

// The whole statement, or nothing when it is larger than a statement may be.
bool slurp(std::string& out) {
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(statementFd, block, sizeof block);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        out.append(block, static_cast<std::size_t>(got));
        if (out.size() > bank::maxBytes) {
            return false;
        }
    }
}

bool send(const std::string& answer) {
    return std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() &&
           std::fflush(stdout) == 0;
}

std::string answer(const std::string& mode, const std::vector<std::string>& rest,
                   const std::string& bytes) {
    if (mode == "ofx" && rest.empty()) {
        return bank::wire::transactions(bank::readOfx(bytes));
    }
    if (mode == "columns" && rest.empty()) {
        bank::Table table = bank::table(bytes, bank::guessRows);
        bank::wire::Columns head;
        head.guess = bank::guess(table);
        head.head.separator = table.separator;
        if (table.rows.size() > shownRows) {
            table.rows.resize(shownRows);
        }
        head.head.rows = std::move(table.rows);
        return bank::wire::columns(head);
    }
    if (mode == "csv") {
        if (const auto mapping = bank::wire::mapping(rest)) {
            return bank::wire::transactions(bank::readCsv(bytes, *mapping));
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    render::limit();
    // A transaction's day is its local day: the zone is loaded while files
    // can still be opened.
    ::tzset();
    // The statement is the only thing it reads: no file may be opened.
    if (!render::confine({})) {
        return 2;
    }
    if (argc < 2) {
        return 2;
    }
    const std::string mode = argv[1];
    const std::vector<std::string> rest(argv + 2, argv + argc);
    std::string bytes;
    if (!slurp(bytes)) {
        return send(bank::wire::problem(bank::tooLarge)) ? 0 : 1;
    }
    std::string reply;
    try {
        reply = answer(mode, rest, bytes);
    } catch (const std::bad_alloc&) {
        reply = bank::wire::problem(bank::wire::tooComplex);
    } catch (const std::exception& problem) {
        reply = bank::wire::problem(problem.what());
    }
    if (reply.empty()) {
        return 2;
    }
    return send(reply) ? 0 : 1;
}
