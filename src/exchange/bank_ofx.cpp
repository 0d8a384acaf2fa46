#include "exchange/bank.h"

#include "model/dates.h"
#include "model/problem.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <libofx/libofx.h>

#include <fcntl.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace quillbox::bank {

namespace {

// libofx keeps its state in globals and is not safe to enter twice at once.
std::mutex& ofxLock() {
    static std::mutex lock;
    return lock;
}

void silence() {
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
    ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
    ofx_ERROR_msg = ofx_show_position = 0;
}

struct Collected {
    std::vector<Transaction> transactions;
    Days days;
    bool statement = false;
};

int onTransaction(const OfxTransactionData data, void* target) {
    auto& out = *static_cast<Collected*>(target);
    std::optional<Instant> day;
    if (data.date_posted_valid) {
        day = static_cast<double>(data.date_posted) - dates::unixOffset;
    }
    std::optional<std::int64_t> cents;
    bool tooLong = false;
    if (data.amount_valid && std::isfinite(data.amount)) {
        const double scaled = std::round(data.amount * 100.0);
        if (std::fabs(scaled) > 999'999'999'999.0) {
            tooLong = true;
        } else {
            cents = static_cast<std::int64_t>(scaled);
        }
    }
    const std::string_view name = data.name_valid ? data.name : "";
    const std::string_view memo = data.memo_valid ? data.memo : "";
    // Some banks leave the payee empty and describe the transaction in the memo.
    out.transactions.push_back(name.empty() ? make(day, memo, "", cents, tooLong, &out.days)
                                            : make(day, name, memo, cents, tooLong, &out.days));
    return 0;
}

int onStatement(const OfxStatementData, void* target) {
    static_cast<Collected*>(target)->statement = true;
    return 0;
}

int onAccount(const OfxAccountData, void* target) {
    static_cast<Collected*>(target)->statement = true;
    return 0;
}

// libofx reads only named files: the bytes go into an anonymous memory file
// (or, where that is unavailable, an unlinked private temporary file).
Fd memoryFile(std::string_view bytes) {
    Fd fd(sys::table().memfd_create("quillbox-statement", MFD_CLOEXEC));
    if (!fd) {
        std::string pattern = "/tmp/.quillbox-statement-XXXXXX";
        if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
            pattern = std::string(tmp) + "/.quillbox-statement-XXXXXX";
        }
        fd = Fd(sys::table().mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd) {
            throw Problem(std::string(notStatement));
        }
        sys::table().unlinkat(AT_FDCWD, pattern.c_str(), 0);
    }
    try {
        files::writeAll(fd.get(), bytes, "statement");
    } catch (const SystemError&) {
        throw Problem(std::string(notStatement));
    }
    return fd;
}

void parse(std::string_view bytes, Collected& out) {
    const Fd fd = memoryFile(bytes);
    const std::string path = "/proc/self/fd/" + std::to_string(fd.get());
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &out);
    ofx_set_statement_cb(context, onStatement, &out);
    ofx_set_account_cb(context, onAccount, &out);
    libofx_proc_file(context, path.c_str(), OFX);
    libofx_free_context(context);
}

// libofx appends each transaction by walking the whole list, so its time
// grows with the square of their number (10,000 take seconds, a large
// statement hours). A statement with one transaction list is therefore read
// in parts of `part` transactions, each part framed by the file's own header
// and closing elements; any other shape is read whole.
constexpr std::size_t part = 1200;

std::vector<std::string_view> parts(std::string_view bytes) {
    constexpr std::string_view open = "<STMTTRN>";
    constexpr std::string_view listOpen = "<BANKTRANLIST>";
    constexpr std::string_view listClose = "</BANKTRANLIST>";
    const auto list = bytes.find(listOpen);
    if (list == std::string_view::npos ||
        bytes.find(listOpen, list + 1) != std::string_view::npos) {
        return {};
    }
    const auto close = bytes.find(listClose, list);
    if (close == std::string_view::npos) {
        return {};
    }
    std::vector<std::size_t> starts;
    for (auto at = bytes.find(open, list); at != std::string_view::npos && at < close;
         at = bytes.find(open, at + open.size())) {
        starts.push_back(at);
    }
    if (starts.size() <= part || bytes.find(open, close) != std::string_view::npos) {
        return {};
    }
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < starts.size(); i += part) {
        const std::size_t end = i + part < starts.size() ? starts[i + part] : close;
        result.push_back(bytes.substr(starts[i], end - starts[i]));
    }
    return result;
}

// libofx writes its working copy one line at a time; a line per transaction
// instead of one per element saves most of those writes. Line breaks right
// before a tag separate nothing in SGML or XML, so they go, except the one
// before each transaction.
void joinLines(std::string_view piece, std::string& out) {
    constexpr std::string_view open = "<STMTTRN>";
    std::size_t i = 0;
    while (i < piece.size()) {
        const char c = piece[i];
        if (c == '\r' || c == '\n') {
            std::size_t j = i;
            while (j < piece.size() && (piece[j] == '\r' || piece[j] == '\n')) {
                ++j;
            }
            if (j < piece.size() && piece[j] == '<' && piece.substr(j, open.size()) != open) {
                i = j;
                continue;
            }
            out.append(piece.substr(i, j - i));
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
}

} // namespace

std::vector<Transaction> readOfx(std::string_view bytes) {
    const std::lock_guard guard(ofxLock());
    silence();
    Collected out;
    const auto pieces = parts(bytes);
    if (pieces.empty()) {
        parse(bytes, out);
    } else {
        const std::string_view head =
            bytes.substr(0, static_cast<std::size_t>(pieces.front().data() - bytes.data()));
        const std::string_view& last = pieces.back();
        const std::string_view tail =
            bytes.substr(static_cast<std::size_t>(last.data() + last.size() - bytes.data()));
        std::string framed;
        for (const std::string_view piece : pieces) {
            framed.clear();
            framed.reserve(head.size() + piece.size() + tail.size());
            framed.append(head);
            joinLines(piece, framed);
            framed.append(tail);
            parse(framed, out);
        }
    }
    if (!out.statement && out.transactions.empty()) {
        throw Problem(std::string(notStatement));
    }
    if (out.transactions.empty()) {
        throw Problem(std::string(noTransactions));
    }
    return std::move(out.transactions);
}

} // namespace quillbox::bank
