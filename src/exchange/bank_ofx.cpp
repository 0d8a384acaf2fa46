/*
 * Turns the bytes of an OFX bank statement, in SGML or XML form, into a list of transactions, or
 * throws a Problem that says why the whole text can't be read. The reader pulls tokens one at a
 * time and keeps a stack of open elements, each with a role that depends on its name and on what
 * encloses it. Text inside a field gathers in one shared buffer, moves into the current
 * transaction's fields when that element ends, and becomes a Transaction when the enclosing
 * element ends. An unreadable date or amount marks just that transaction as refused; broken
 * structure stops the reading.
 */
#include "exchange/bank.h"
#include "exchange/ofx_markup.h"

#include "model/amounts.h"
#include "model/dates.h"
#include "model/problem.h"

#include <map>
#include <tuple>

namespace quillbox::bank {

namespace {

using ofx::Syntax;
using ofx::Token;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool allBlank(std::string_view text) {
    for (const char c : text) {
        if (!blank(c)) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Holds either `cents` or `tooLong`: a well-formed amount with too many whole digits leaves
// `cents` empty, which keeps it apart from text that is no amount at all.
struct Amount {
    std::optional<std::int64_t> cents;
    bool tooLong = false;
};

// An OFX amount: optional sign, digits, at most one decimal mark ('.' or ','
// as OFX allows) and at most two decimals. None for any other text.
std::optional<Amount> parseAmount(std::string_view text) {
    text = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t units = 0;
    // Counts whole digits from the first nonzero one, so "00012" has 2 and leading zeros never
    // make an amount too long.
    std::size_t significant = 0;
    std::size_t digits = 0;
    for (; i < text.size() && digit(text[i]); ++i, ++digits) {
        if (significant > 0 || text[i] != '0') {
            ++significant;
            // Digits past the limit are still counted but no longer added, which bounds `units`
            // while the excess can still be reported below.
            if (significant <= amounts::maxWholeDigits) {
                units = units * 10 + (text[i] - '0');
            }
        }
    }
    std::int64_t fraction = 0;
    std::size_t decimals = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        for (; i < text.size() && digit(text[i]); ++i, ++decimals) {
            if (decimals < amounts::maxDecimals) {
                fraction = fraction * 10 + (text[i] - '0');
            }
        }
    }
    // Anything left over after the number refuses the text, as does a sign or a decimal mark
    // without digits. "5." and ".5" both pass, since a digit on either side is enough.
    if (i != text.size() || digits + decimals == 0 || decimals > amounts::maxDecimals) {
        return std::nullopt;
    }
    Amount amount;
    if (significant > amounts::maxWholeDigits) {
        amount.tooLong = true;
        return amount;
    }
    // A single decimal stands for tenths: "-12.5" gives units 12 and fraction 5, so 1200 + 50 =
    // 1250 and then -1250, while "3.07" gives 300 + 7 = 307.
    const std::int64_t cents = units * 100 + (decimals == 1 ? fraction * 10 : fraction);
    amount.cents = negative ? -cents : cents;
    return amount;
}

struct Day {
    std::int64_t year;
    int month;
    int day;
    // Orders by year, then month, then day, which lets a Day be the key of `noons_`.
    bool operator<(const Day& other) const {
        return std::tie(year, month, day) < std::tie(other.year, other.month, other.day);
    }
};

bool leap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1 to 12, because it indexes the table; parseDate tests the month before it calls
// this.
int daysIn(std::int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Reads `count` digits at `at`, moving past them.
std::optional<int> number(std::string_view text, std::size_t& at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (!digit(text[at + k])) {
            return std::nullopt;
        }
        value = value * 10 + (text[at + k] - '0');
    }
    // Reached only after all the digits matched, so a failed read leaves `at` where it was.
    at += count;
    return value;
}

// An OFX date, YYYYMMDD[HHMMSS[.XXX]][[offset[:TZ]]], the offset in hours
// (sign, one or two digits, optionally '.' and one or two digits of a
// fraction). The day is the one written, whatever the offset. Sets `why`
// when the text is of another form (badDate) or names no real day or time
// (unrealDate).
std::optional<Day> parseDate(std::string_view text, std::string_view& why) {
    text = trimmed(text);
    // Set before the form is checked, so each early return up to the end of the text reports a
    // malformed date.
    why = badDate;
    std::size_t at = 0;
    const auto year = number(text, at, 4);
    const auto month = number(text, at, 2);
    const auto day = number(text, at, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    // One digit after the day commits the text to a full six-digit time: "202403151230" has hours
    // and minutes but no seconds, and is refused as malformed.
    if (at < text.size() && digit(text[at])) {
        const auto h = number(text, at, 2);
        const auto m = number(text, at, 2);
        const auto s = number(text, at, 2);
        if (!h || !m || !s) {
            return std::nullopt;
        }
        hour = *h;
        minute = *m;
        second = *s;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!number(text, at, 3)) {
                return std::nullopt;
            }
        }
    }
    if (at < text.size() && text[at] == '[') {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t count = 0;
        // Stopping at three digits is enough to tell that there are too many: "[123]" counts 3 and
        // is refused, "[-5]" counts 1 and passes.
        for (; at < text.size() && digit(text[at]) && count < 3; ++at) {
            ++count;
        }
        if (count == 0 || count > 2) {
            return std::nullopt;
        }
        if (at < text.size() && text[at] == '.') {
            ++at;
            count = 0;
            for (; at < text.size() && digit(text[at]) && count < 3; ++at) {
                ++count;
            }
            if (count == 0 || count > 2) {
                return std::nullopt;
            }
        }
        if (at < text.size() && text[at] == ':') {
            ++at;
            count = 0;
            // The zone name may be any run of ASCII letters but not an empty one: "[-5:EST]"
            // passes and "[-5:]" doesn't. It is checked for form and then dropped.
            for (; at < text.size() &&
                   ((text[at] >= 'A' && text[at] <= 'Z') || (text[at] >= 'a' && text[at] <= 'z'));
                 ++at) {
                ++count;
            }
            if (count == 0) {
                return std::nullopt;
            }
        }
        if (at >= text.size() || text[at] != ']') {
            return std::nullopt;
        }
        ++at;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    // From here the form is right and only the values can be wrong. The month is tested before
    // daysIn uses it: 20230229 fails because 29 > 28, while 20240229 passes. Second 60 is let
    // through for leap seconds.
    why = unrealDate;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysIn(*year, *month) || hour > 23 ||
        minute > 59 || second > 60) {
        return std::nullopt;
    }
    why = {};
    return Day{*year, *month, *day};
}

// The fields of one transaction as written, decoded to UTF-8.
struct Fields {
    std::optional<std::string> posted;
    std::optional<std::string> amount;
    std::optional<std::string> name;
    std::optional<std::string> memo;
    bool twice = false;
};

// What an element means where it stands, not just by its name: a NAME outside a transaction is
// `other`, and its text is ignored.
enum class Role { other, ofx, statement, list, transaction, posted, amount, name, memo };

bool field(Role role) {
    return role == Role::posted || role == Role::amount || role == Role::name || role == Role::memo;
}

// Elements whose end the reader must see: a statement is only whole when
// each of them closes.
bool structural(Role role) {
    return role == Role::ofx || role == Role::statement || role == Role::list ||
           role == Role::transaction;
}

// One open element. The two flags tell an SGML leaf, which may lack a closing tag, from an element
// that contains others.
struct Frame {
    std::string name;
    Role role = Role::other;
    bool text = false;     // holds characters other than white space
    bool children = false; // holds elements
};

// Good for one body only: read() moves the transactions out, and the flags for a seen statement
// and a closed OFX element are never reset.
class Reader final {
public:
    Reader(Syntax syntax, ofx::Charset charset)
        : syntax_(syntax)
        , charset_(std::move(charset)) {
        // open() refuses to go deeper than `maxDepth`, so the stack never needs to grow beyond
        // this.
        stack_.reserve(maxDepth);
    }

    std::vector<Transaction> read(std::string_view body) {
        ofx::Markup markup(body, syntax_);
        for (;;) {
            const Token token = markup.next();
            switch (token.kind) {
            case Token::Kind::text:
            case Token::Kind::cdata:
                text(token);
                break;
            case Token::Kind::open:
            case Token::Kind::empty:
                open(upper(token.name));
                // An empty element is opened and ended at once, so an empty NAME still counts as
                // given, with an empty value.
                if (token.kind == Token::Kind::empty) {
                    finish();
                }
                break;
            case Token::Kind::close:
                close(upper(token.name));
                break;
            case Token::Kind::end:
                // The order picks the most telling message: elements still open mean a cut-off
                // file, then comes a file without a statement, and last a whole statement that
                // lists nothing. The count passed on is of the transactions completed so far.
                if (!stack_.empty()) {
                    fail(endsEarly(out_.size()));
                }
                if (!statement_) {
                    fail(std::string(notStatement));
                }
                if (out_.empty()) {
                    throw Problem(std::string(noTransactions));
                }
                return std::move(out_);
            case Token::Kind::truncated:
                // No break is needed here or in the next case, since fail() doesn't return.
                fail(endsEarly(out_.size()));
            case Token::Kind::broken:
                fail(std::string(damaged));
            case Token::Kind::declaration:
                throw Problem(std::string(declares));
            }
        }
    }

private:
    // A file without any statement is no statement, however it breaks.
    [[noreturn]] void fail(std::string sentence) const {
        throw Problem(statement_ ? std::move(sentence) : std::string(notStatement));
    }

    // Must run before the new frame is pushed, while the top of the stack is still the parent.
    // With an empty stack the name is known to be OFX, because open() has checked it.
    Role roleOf(const std::string& name) const {
        if (stack_.empty()) {
            return Role::ofx;
        }
        const Role parent = stack_.back().role;
        // A statement may sit at any depth below OFX, but one inside another statement gets no
        // role. The list and the transaction, by contrast, must be direct children of their
        // parents.
        if ((name == "STMTRS" || name == "CCSTMTRS") && !statementOpen()) {
            return Role::statement;
        }
        if (name == "BANKTRANLIST" && parent == Role::statement) {
            return Role::list;
        }
        if (name == "STMTTRN" && parent == Role::list) {
            return Role::transaction;
        }
        if (parent == Role::transaction) {
            if (name == "DTPOSTED") {
                return Role::posted;
            }
            if (name == "TRNAMT") {
                return Role::amount;
            }
            if (name == "NAME") {
                return Role::name;
            }
            if (name == "MEMO") {
                return Role::memo;
            }
        }
        return Role::other;
    }

    bool statementOpen() const {
        for (const Frame& frame : stack_) {
            if (frame.role == Role::statement) {
                return true;
            }
        }
        return false;
    }

    // An SGML leaf ends where the next tag starts. A frame is a leaf when it
    // is a field, or holds text and no elements; one that holds neither may
    // be an empty leaf, which a transaction or a list ends where the
    // structure shows it, and any closing tag of an enclosing element ends.
    void endLeaves(const std::string& name) {
        if (syntax_ != Syntax::sgml || stack_.empty()) {
            return;
        }
        // This is how a new tag ends the field before it: in "<NAME>Shop<MEMO>Card" the MEMO tag
        // finishes NAME, so both become children of the transaction.
        const Frame& top = stack_.back();
        if (field(top.role) || (top.text && !top.children)) {
            finish();
            return;
        }
        const Role wanted = name == "STMTTRN"        ? Role::list
                            : name == "BANKTRANLIST" ? Role::statement
                                                     : Role::other;
        if (wanted == Role::other) {
            return;
        }
        // Steps back over the open elements that have neither role, text nor children, and drops
        // them only if the wanted parent lies right beneath. With OFX, STMTRS, BANKTRANLIST and an
        // empty DTSTART open, STMTTRN moves `at` from 4 to 3, finds the list and cuts DTSTART.
        // Skipping finish() loses nothing, as it only pops such frames.
        std::size_t at = stack_.size();
        while (at > 0 && stack_[at - 1].role == Role::other && !stack_[at - 1].children &&
               !stack_[at - 1].text) {
            --at;
        }
        if (at > 0 && at < stack_.size() && stack_[at - 1].role == wanted) {
            stack_.resize(at);
        }
    }

    void open(std::string name) {
        if (stack_.empty()) {
            // A second element at the top level, after OFX has closed, is damage.
            if (done_) {
                fail(std::string(damaged));
            }
            if (name != "OFX") {
                throw Problem(std::string(notStatement));
            }
        }
        // Has to come before the checks and roleOf below, because ending a leaf changes which
        // element is the parent.
        endLeaves(name);
        if (!stack_.empty()) {
            const Frame& top = stack_.back();
            // XML elements hold either text or elements, never both.
            if (syntax_ == Syntax::xml && (top.text || field(top.role))) {
                fail(std::string(damaged));
            }
        }
        if (stack_.size() >= maxDepth) {
            throw Problem(std::string(tooDeep));
        }
        Frame frame;
        frame.role = roleOf(name);
        frame.name = std::move(name);
        if (!stack_.empty()) {
            // Keeps endLeaves from taking the parent for a leaf later on, and makes text() refuse
            // text after this child.
            stack_.back().children = true;
        }
        // Set on opening rather than closing, so that a file that breaks off inside its first
        // statement is reported as broken and not as something else.
        if (frame.role == Role::statement) {
            statement_ = true;
        } else if (frame.role == Role::transaction) {
            fields_ = Fields();
        } else if (field(frame.role)) {
            value_.clear();
        }
        stack_.push_back(std::move(frame));
    }

    void close(const std::string& name) {
        // Looks for the innermost open element of that name; whatever is open above it is ended
        // first.
        std::size_t at = stack_.size();
        while (at > 0 && stack_[at - 1].name != name) {
            --at;
        }
        if (at == 0) {
            fail(std::string(damaged));
        }
        // In SGML "<STMTTRN><NAME>Shop</STMTTRN>" leaves NAME on top. It is finished here, which
        // stores "Shop", and only then does the last finish() build the transaction from the
        // stored fields.
        while (stack_.size() > at) {
            const Frame& top = stack_.back();
            if (structural(top.role)) {
                fail(endsEarly(out_.size())); // closed without its own end tag
            }
            // Only SGML leaves may end without their closing tags.
            if (syntax_ == Syntax::xml) {
                fail(std::string(damaged));
            }
            finish();
        }
        finish();
    }

    void text(const Token& token) {
        // CDATA counts as content even when it is blank, while plain white space between elements
        // is ignored.
        const bool content = token.kind == Token::Kind::cdata || !allBlank(token.text);
        if (stack_.empty()) {
            if (content) {
                fail(std::string(damaged));
            }
            return;
        }
        Frame& top = stack_.back();
        if (content) {
            // Elements that give the statement its structure hold no text of their own, and no
            // element may have text after a child.
            if (structural(top.role) || top.children) {
                fail(std::string(damaged));
            }
            top.text = true;
        }
        // `value_` isn't cleared here, since a field's text can come as several tokens. References
        // are decoded in plain text only, because in CDATA an ampersand stands for itself.
        if (field(top.role)) {
            if (token.kind == Token::Kind::cdata) {
                charset_.decode(token.text, value_);
            } else {
                // The charset goes first, so that references are looked for in UTF-8 and not in
                // the file's own encoding.
                decoded_.clear();
                charset_.decode(token.text, decoded_);
                ofx::decodeReferences(decoded_, value_);
            }
        }
    }

    // Ends the innermost open element.
    void finish() {
        // The stack must not be empty; callers make sure of that.
        Frame& top = stack_.back();
        std::optional<std::string>* slot = nullptr;
        switch (top.role) {
        case Role::posted:
            slot = &fields_.posted;
            break;
        case Role::amount:
            slot = &fields_.amount;
            break;
        case Role::name:
            slot = &fields_.name;
            break;
        case Role::memo:
            slot = &fields_.memo;
            break;
        case Role::transaction:
            // Reads `fields_`, so the transaction's own fields must have been finished before it.
            out_.push_back(transaction());
            break;
        case Role::ofx:
            done_ = true;
            break;
        case Role::other:
        case Role::statement:
        case Role::list:
            break;
        }
        if (slot) {
            // The first value stays when a field is repeated, and the transaction is later refused
            // rather than one of the two being chosen.
            if (*slot) {
                fields_.twice = true;
            } else {
                *slot = std::move(value_);
            }
            // A moved-from string has no definite content, and a repeated value wasn't moved at
            // all, so the buffer is emptied for the next field.
            value_.clear();
        }
        stack_.pop_back();
    }

    Transaction transaction() {
        std::string_view dateWhy;
        std::optional<Instant> day;
        if (fields_.posted) {
            if (const auto written = parseDate(*fields_.posted, dateWhy)) {
                // Transactions of the same written day share one conversion to an instant at noon.
                // A day that can't be converted is remembered too, as an empty entry, and gives
                // `farDate` each time.
                const auto [at, added] = noons_.try_emplace(*written);
                if (added) {
                    at->second =
                        dates::instant({written->year, written->month, written->day, 12, 0, 0, 0});
                }
                day = at->second;
                if (!day) {
                    dateWhy = farDate;
                }
            }
        }
        std::optional<Amount> amount;
        if (fields_.amount) {
            amount = parseAmount(*fields_.amount);
        }
        // Both are views into `fields_`, which must stay unchanged until the transaction is made.
        const std::string_view name = fields_.name ? *fields_.name : std::string_view();
        const std::string_view memo = fields_.memo ? *fields_.memo : std::string_view();
        const bool tooLong = amount && amount->tooLong;
        const std::optional<std::int64_t> cents = amount ? amount->cents : std::nullopt;
        // Some banks leave the payee empty and describe the transaction in
        // the memo.
        Transaction tx = make(day, name, memo, cents, tooLong, &days_);
        if (tx.title.empty()) {
            tx = make(day, memo, "", cents, tooLong, &days_);
        }
        // A repeated field outranks any other reason. Otherwise the general "no date" or "no
        // amount" is made more exact when the element was there but couldn't be used; a missing
        // DTPOSTED leaves `dateWhy` empty, so `noDate` stands.
        if (fields_.twice) {
            tx.refused = givenTwice;
        } else if (tx.refused == noDate && !dateWhy.empty()) {
            tx.refused = dateWhy;
        } else if (tx.refused == noAmount && fields_.amount) {
            tx.refused = badAmount;
        }
        return tx;
    }

    Syntax syntax_;
    ofx::Charset charset_;
    // The OFX element comes first and the innermost open element last.
    std::vector<Frame> stack_;
    std::vector<Transaction> out_;
    // Belongs to the transaction being read; reset when one opens.
    Fields fields_;
    std::string value_;   // the open field's text so far
    std::string decoded_; // a text in UTF-8 before its references are decoded
    // Stays true once a statement has opened; fail() picks its sentence by it.
    bool statement_ = false;
    bool done_ = false; // the OFX element has closed
    Days days_;
    // Lives as long as the reader, with one entry for each distinct day written.
    std::map<Day, std::optional<Instant>> noons_;
};

} // namespace

std::vector<Transaction> readOfx(std::string_view bytes) {
    bool unknown = false;
    // Without a usable head nothing is parsed; `unknown` tells an unknown charset from text that
    // isn't a statement.
    auto head = ofx::head(bytes, unknown);
    if (!head) {
        throw Problem(std::string(unknown ? unknownCharset : notStatement));
    }
    Reader reader(head->syntax, std::move(head->charset));
    return reader.read(head->body);
}

} // namespace quillbox::bank
