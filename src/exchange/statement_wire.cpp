/*
 * Encodes and decodes the answers that pass between the statement reader and the program, and the
 * mapping that travels as command-line words. An answer is one letter for its kind, followed by
 * numbers that each end in a space and texts that carry their byte length in front, so no text
 * needs escaping. The writing functions and read must list the fields in the same order, since
 * nothing in the bytes names them. Reader remembers its first failure, which lets read take
 * several fields in a row and check afterwards.
 */
#include "exchange/statement_wire.h"

#include "model/amounts.h"
#include "model/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace quillbox::bank::wire {

namespace {

// Each method appends to one string and returns the writer, so calls chain in the order of the
// fields; take moves the string out and ends the writer's use.
class Writer {
public:
    Writer& number(std::int64_t value, char end = ' ') {
        char digits[24];
        const auto stop = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, stop);
        out_ += end;
        return *this;
    }
    // The length counts bytes, not characters, and a colon ends it: "hello" becomes 5:hello, and
    // an empty text becomes 0: alone.
    Writer& text(std::string_view value) {
        number(static_cast<std::int64_t>(value.size()), ':');
        out_.append(value);
        return *this;
    }
    // Without a format or precision, to_chars writes the shortest digits that read back as the
    // same double, so an instant survives the trip exactly.
    Writer& instant(double value) {
        char digits[40];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    Writer& tag(char c) {
        out_ += c;
        return *this;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Every read checks what it finds; a reader that failed stays failed.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : rest_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && rest_.empty(); }

    // Takes a number only if it lies in the range and the expected end character follows; the test
    // for the end of the bytes must precede the look at that character. A failure consumes nothing
    // and returns `least`, so callers still hold a value within their range.
    std::int64_t number(std::int64_t least, std::int64_t most, char after = ' ') {
        std::int64_t value = 0;
        const char* begin = rest_.data();
        const char* end = begin + rest_.size();
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (!ok_ || error != std::errc() || stop == begin || stop == end || *stop != after ||
            value < least || value > most) {
            ok_ = false;
            return least;
        }
        rest_.remove_prefix(static_cast<std::size_t>(stop - begin) + 1);
        return value;
    }
    std::string text(std::size_t most) {
        const auto length =
            static_cast<std::size_t>(number(0, static_cast<std::int64_t>(most), ':'));
        // The length is compared with what is left before anything is copied, so a reply cut short
        // fails instead of yielding a shorter text.
        if (!ok_ || rest_.size() < length) {
            ok_ = false;
            return {};
        }
        std::string value(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return value;
    }
    double instant() {
        const std::string digits = text(40);
        double value = 0;
        const auto [stop, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Instants of local years 1 to 9999 only, as every date of the program.
        constexpr double farthest = 400'000'000'000.0;
        // The negated comparison also refuses NaN, for which a plain test for "too large" would be
        // false.
        if (!ok_ || digits.empty() || error != std::errc() ||
            stop != digits.data() + digits.size() || !(std::fabs(value) < farthest)) {
            ok_ = false;
        }
        return value;
    }
    bool flag() { return number(0, 1) == 1; }
    char tag() {
        if (!ok_ || rest_.empty()) {
            ok_ = false;
            return 0;
        }
        const char c = rest_[0];
        rest_.remove_prefix(1);
        return c;
    }

private:
    std::string_view rest_;
    bool ok_ = true;
};

// Bounds of what an answer may hold: the reader's input is at most 64 MiB,
// so no text of it is longer and no list has more entries than bytes.
constexpr std::size_t longest = maxBytes;
constexpr std::int64_t most = static_cast<std::int64_t>(maxBytes);
constexpr std::int64_t largestCents = amounts::maxCents;

} // namespace

std::string problem(std::string_view sentence) {
    return Writer().tag('P').text(sentence).take();
}

// One transaction without a date, titled Rent, with -1250 cents and no memo or refusal, becomes
// "T1 0 4:Rent0:-1250 0:0 ". The flag before the date tells read whether an instant follows.
std::string transactions(const std::vector<Transaction>& list) {
    Writer out;
    out.tag('T').number(static_cast<std::int64_t>(list.size()));
    for (const Transaction& tx : list) {
        out.number(tx.posted ? 1 : 0);
        if (tx.posted) {
            out.instant(*tx.posted);
        }
        out.text(tx.title).text(tx.memo).number(tx.cents).text(tx.refused);
        out.number(tx.shortened ? 1 : 0);
    }
    return out.take();
}

std::string columns(const Columns& head) {
    Writer out;
    out.tag('C')
        .number(head.head.separator)
        .number(static_cast<std::int64_t>(head.head.rows.size()));
    for (const auto& row : head.head.rows) {
        out.number(static_cast<std::int64_t>(row.size()));
        for (const std::string& cell : row) {
            out.text(cell);
        }
    }
    // These nine numbers must keep the order in which readMapping takes them.
    const Mapping& m = head.guess;
    out.number(m.date).number(m.description).number(m.amount).number(m.debit).number(m.credit);
    out.number(m.memo).number(static_cast<int>(m.order)).number(m.decimal).number(m.header);
    return out.take();
}

namespace {

// Texts of the window come from the reader valid: anything else is not its answer.
bool valid(const std::string& text) {
    return text::validUtf8(text);
}

// Serves both the column answer and the command-line words. Fields are read without checks in
// between; the single test of ok() at the end covers them all.
std::optional<Mapping> readMapping(Reader& in) {
    Mapping m;
    const auto column = [&in] { return static_cast<int>(in.number(-1, most)); };
    m.date = column();
    m.description = column();
    m.amount = column();
    m.debit = column();
    m.credit = column();
    m.memo = column();
    // The range is checked before the cast, so only the values 0 to 2 become a DateOrder.
    m.order = static_cast<DateOrder>(in.number(0, 2));
    const auto decimal = in.number(0, 127);
    m.decimal = static_cast<char>(decimal);
    m.header = in.flag();
    if (!in.ok() || (m.decimal != '.' && m.decimal != ',')) {
        return std::nullopt;
    }
    return m;
}

} // namespace

// Gives an answer only when the whole input is one well-formed message. The kind letter decides
// which part of Answer is filled, and an unknown letter gives none.
std::optional<Answer> read(std::string_view bytes) {
    Reader in(bytes);
    Answer answer;
    switch (in.tag()) {
    case 'P': {
        std::string sentence = in.text(4096);
        if (!valid(sentence) || sentence.empty()) {
            return std::nullopt;
        }
        answer.problem = std::move(sentence);
        break;
    }
    case 'T': {
        const auto count = static_cast<std::size_t>(in.number(0, most));
        // Each transaction takes well over one byte of the answer.
        if (!in.ok() || count > bytes.size()) {
            return std::nullopt;
        }
        answer.transactions.reserve(count);
        // Stops at the first failed read. The half-read transaction may still be added, but the
        // final atEnd test then rejects the whole answer.
        for (std::size_t i = 0; i < count && in.ok(); ++i) {
            Transaction tx;
            if (in.flag()) {
                tx.posted = in.instant();
            }
            tx.title = in.text(longest);
            tx.memo = in.text(longest);
            tx.cents = in.number(-largestCents, largestCents);
            tx.refused = in.text(4096);
            tx.shortened = in.flag();
            if (!valid(tx.title) || !valid(tx.memo) || !valid(tx.refused)) {
                return std::nullopt;
            }
            answer.transactions.push_back(std::move(tx));
        }
        break;
    }
    case 'C': {
        Columns head;
        head.head.separator = static_cast<char>(in.number(0, 127));
        const auto rows = static_cast<std::size_t>(in.number(0, most));
        if (!in.ok() || rows > bytes.size()) {
            return std::nullopt;
        }
        for (std::size_t r = 0; r < rows && in.ok(); ++r) {
            const auto cells = static_cast<std::size_t>(in.number(0, most));
            if (!in.ok() || cells > bytes.size()) {
                return std::nullopt;
            }
            std::vector<std::string> row;
            row.reserve(cells);
            for (std::size_t c = 0; c < cells && in.ok(); ++c) {
                row.push_back(in.text(longest));
                if (!valid(row.back())) {
                    return std::nullopt;
                }
            }
            head.head.rows.push_back(std::move(row));
        }
        auto guessed = readMapping(in);
        if (!guessed) {
            return std::nullopt;
        }
        head.guess = *guessed;
        answer.columns = std::move(head);
        break;
    }
    default:
        return std::nullopt;
    }
    // Refuses bytes left over after a complete answer, and also catches a reader that failed in a
    // loop above.
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return answer;
}

// The decimal sign is passed as the character itself, whereas the column answer sends its numeric
// code; mapping() bridges the difference.
std::vector<std::string> arguments(const Mapping& m) {
    const auto word = [](int value) { return std::to_string(value); };
    return {word(m.date),
            word(m.description),
            word(m.amount),
            word(m.debit),
            word(m.credit),
            word(m.memo),
            word(static_cast<int>(m.order)),
            std::string(1, m.decimal),
            m.header ? "1" : "0"};
}

std::optional<Mapping> mapping(const std::vector<std::string>& words) {
    if (words.size() != 9 || words[7].size() != 1) {
        return std::nullopt;
    }
    // Rebuilds the numeric form so that readMapping applies the same checks here. With '.' as the
    // decimal sign, word 7 turns into 46, giving for example "0 1 2 -1 -1 -1 0 46 1 ".
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == 7) {
            joined += std::to_string(static_cast<int>(static_cast<unsigned char>(words[7][0])));
        } else {
            joined += words[i];
        }
        joined += ' ';
    }
    Reader in(joined);
    auto m = readMapping(in);
    // A word that smuggles in a space, such as "1 2", yields a number too many and is refused here
    // at the latest.
    if (!m || !in.atEnd()) {
        return std::nullopt;
    }
    return m;
}

} // namespace quillbox::bank::wire
