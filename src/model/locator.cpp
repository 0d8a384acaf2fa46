#include "model/locator.h"

#include "model/codec.h"
#include "model/fields.h"
#include "model/problem.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

// Says where and why simdjson refused a text, and finds the values that the
// reader may ignore although simdjson cannot read them.
namespace quillbox::codec::detail {

namespace {

// Where a text that simdjson refused first stops being JSON that it accepts.
struct Fault {
    enum class Kind { none, syntax, utf8, range, depth } kind = Kind::none;
    std::size_t at = 0;
    std::string key; // the key whose number is out of range, if any
};

// Where a value sits in the stored form: in one of its objects or lists, in
// the value of a key it lists (`known`, read strictly), or anywhere in the
// value of a key it does not list (`unknown`, which the reader ignores). A
// `number` is the value of a key that holds a double.
enum class Node : std::uint8_t {
    firms,
    firm,
    records,
    record,
    steps,
    step,
    choices,
    choice,
    plan,
    known,
    number,
    unknown
};

// The node of the value of `key` in an object of T: a list of records,
// tasks or remembered choices, the value of another row, or the value of a key T has none of.
template <typename T> Node member(std::string_view key) {
    const std::size_t row = fields::find<T>(key);
    return row == fields::count<T>         ? Node::unknown
           : fields::holds<T, Record>(row) ? Node::records
           : fields::holds<T, Step>(row)   ? Node::steps
           : fields::holds<T, Choice>(row) ? Node::choices
           : fields::holdsNumber<T>(row)   ? Node::number
                                           : Node::known;
}

// `key` as written between its quotes without its escapes, when every
// character it spells is ASCII (as every listed key is); else nothing.
std::optional<std::string> unescaped(std::string_view key) {
    std::string out;
    for (std::size_t k = 0; k < key.size(); ++k) {
        if (key[k] != '\\') {
            out += key[k];
            continue;
        }
        const char e = key[++k];
        if (e != 'u') {
            const std::string_view from = "\"\\/bfnrt";
            const std::string_view to = "\"\\/\b\f\n\r\t";
            out += to[from.find(e)];
            continue;
        }
        unsigned code = 0;
        if (std::from_chars(key.data() + k + 1, key.data() + k + 5, code, 16).ptr !=
                key.data() + k + 5 ||
            code >= 0x80) {
            return std::nullopt;
        }
        out += static_cast<char>(code);
        k += 4;
    }
    return out;
}

// The node of the value of `key` (without escapes) in an object of node
// `parent`.
Node member(Node parent, std::string_view key) {
    switch (parent) {
    case Node::firm:
        return member<Firm>(key);
    case Node::record:
        return member<Record>(key);
    case Node::step:
        return member<Step>(key);
    case Node::choice:
        return member<Choice>(key);
    case Node::plan:
        return member<Plan>(key);
    default:
        return Node::known;
    }
}

// The node of a value in a container of node `parent`: an item of a list, or
// the value of `key` (as written, between its quotes) in an object.
Node child(Node parent, bool list, std::string_view key) {
    if (parent == Node::unknown) {
        return Node::unknown;
    }
    if (list) {
        switch (parent) {
        case Node::firms:
            return Node::firm;
        case Node::records:
            return Node::record;
        case Node::steps:
            return Node::step;
        case Node::choices:
            return Node::choice;
        default:
            return Node::known;
        }
    }
    // A key with an escape may spell a listed one: it is read strictly, and
    // as a double when it spells a key of one.
    if (key.find('\\') != std::string_view::npos) {
        const std::optional<std::string> plain = unescaped(key);
        return plain && member(parent, *plain) == Node::number ? Node::number : Node::known;
    }
    return member(parent, key);
}

Node rootNode(Shape shape) {
    switch (shape) {
    case Shape::firms:
        return Node::firms;
    case Shape::firm:
        return Node::firm;
    case Shape::plan:
        return Node::plan;
    }
    return Node::known;
}

// Bytes from `first` up to `last`.
struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
};

// A plain JSON scanner, run only after simdjson has refused a text, to say
// where it went wrong. Iterative, so deep nesting cannot exhaust the stack.
// In the value of an unknown key it takes any number and any depth, and notes
// each such value that simdjson could not read.
class Scanner {
public:
    Scanner(std::string_view text, std::size_t start, Node root)
        : s_(text)
        , i_(start)
        , root_(root) {}

    Fault run() {
        std::vector<char> open;
        std::vector<Node> nodes;
        std::string key;
        bool member = false;
        bool value = true; // expecting a value, else what follows one
        while (true) {
            space();
            if (value) {
                if (end()) {
                    return fail(Fault::Kind::syntax);
                }
                const Node node =
                    open.empty() ? root_ : child(nodes.back(), open.back() == '[', key);
                if (node == Node::unknown && !loose_) {
                    loose_ = true;
                    looseDepth_ = open.size();
                    looseStart_ = i_;
                    unreadable_ = false;
                }
                const char c = s_[i_];
                if (c == '{' || c == '[') {
                    if (open.size() >= simdjson::DEFAULT_MAX_DEPTH) {
                        if (!loose_) {
                            return fail(Fault::Kind::depth);
                        }
                        unreadable_ = true;
                    }
                    open.push_back(c);
                    nodes.push_back(node);
                    ++i_;
                    space();
                    if (!end() && s_[i_] == (c == '{' ? '}' : ']')) {
                        ++i_;
                        open.pop_back();
                        nodes.pop_back();
                        value = false;
                        ended(open.size());
                    } else if (c == '{') {
                        if (!name(key)) {
                            return fault_;
                        }
                        member = true;
                    } else {
                        member = false;
                        key.clear();
                    }
                    continue;
                }
                bool good = true;
                if (c == '"') {
                    good = string(nullptr);
                } else if (c == 't') {
                    good = word("true");
                } else if (c == 'f') {
                    good = word("false");
                } else if (c == 'n') {
                    good = word("null");
                } else if (c == '-' || (c >= '0' && c <= '9')) {
                    good = number(member ? key : std::string(), node);
                } else {
                    return fail(Fault::Kind::syntax);
                }
                if (!good) {
                    return fault_;
                }
                value = false;
                ended(open.size());
                continue;
            }
            if (open.empty()) {
                return end() ? Fault{} : fail(Fault::Kind::syntax);
            }
            if (end()) {
                return fail(Fault::Kind::syntax);
            }
            const char c = s_[i_];
            const bool object = open.back() == '{';
            if (c == ',') {
                ++i_;
                if (object) {
                    if (!name(key)) {
                        return fault_;
                    }
                    member = true;
                } else {
                    member = false;
                    key.clear();
                }
                value = true;
            } else if (c == (object ? '}' : ']')) {
                ++i_;
                open.pop_back();
                nodes.pop_back();
                member = false;
                ended(open.size());
            } else {
                return fail(Fault::Kind::syntax);
            }
        }
    }

    // The values of unknown keys that simdjson could not read, in order.
    const std::vector<Span>& unreadable() const { return spans_; }
    // The values "-0" of keys that hold a double, in order.
    const std::vector<Span>& zeros() const { return zeros_; }

private:
    // A value ended with `depth` containers open around it.
    void ended(std::size_t depth) {
        if (loose_ && depth == looseDepth_) {
            if (unreadable_) {
                spans_.push_back({looseStart_, i_});
            }
            loose_ = false;
        }
    }

    bool end() const { return i_ >= s_.size(); }

    void space() {
        while (!end() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) {
            ++i_;
        }
    }

    Fault fail(Fault::Kind kind, std::size_t at, std::string key = {}) {
        fault_ = Fault{kind, at, std::move(key)};
        return fault_;
    }
    Fault fail(Fault::Kind kind) { return fail(kind, i_); }

    bool name(std::string& key) {
        space();
        if (end() || s_[i_] != '"') {
            return fail(Fault::Kind::syntax), false;
        }
        key.clear();
        if (!string(&key)) {
            return false;
        }
        space();
        if (end() || s_[i_] != ':') {
            return fail(Fault::Kind::syntax), false;
        }
        ++i_;
        return true;
    }

    int hex4(std::size_t at) const {
        if (at + 4 > s_.size()) {
            return -1;
        }
        int code = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const char c = s_[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return -1;
            }
            code = code * 16 + digit;
        }
        return code;
    }

    bool string(std::string* key) {
        const std::size_t first = ++i_;
        while (true) {
            if (end()) {
                return fail(Fault::Kind::syntax), false;
            }
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                if (key != nullptr) {
                    key->assign(s_.substr(first, i_ - first));
                }
                ++i_;
                return true;
            }
            if (c < 0x20) {
                return fail(Fault::Kind::syntax), false;
            }
            if (c == '\\') {
                const std::size_t at = i_;
                ++i_;
                if (end()) {
                    return fail(Fault::Kind::syntax), false;
                }
                const char e = s_[i_];
                if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                    ++i_;
                    continue;
                }
                const int code = e == 'u' ? hex4(i_ + 1) : -1;
                if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return fail(Fault::Kind::syntax, at), false;
                }
                i_ += 5;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    const int low = i_ + 1 < s_.size() && s_[i_] == '\\' && s_[i_ + 1] == 'u'
                                        ? hex4(i_ + 2)
                                        : -1;
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return fail(Fault::Kind::syntax, at), false;
                    }
                    i_ += 6;
                }
                continue;
            }
            if (c >= 0x80) {
                const std::size_t at = i_;
                auto next = static_cast<int32_t>(i_);
                UChar32 code;
                U8_NEXT(reinterpret_cast<const uint8_t*>(s_.data()), next,
                        static_cast<int32_t>(s_.size()), code);
                if (code < 0) {
                    return fail(Fault::Kind::utf8, at), false;
                }
                i_ = static_cast<std::size_t>(next);
                continue;
            }
            ++i_;
        }
    }

    bool word(std::string_view expected) {
        if (s_.substr(i_, expected.size()) != expected) {
            return fail(Fault::Kind::syntax), false;
        }
        i_ += expected.size();
        return true;
    }

    bool digits() {
        if (end() || s_[i_] < '0' || s_[i_] > '9') {
            return fail(Fault::Kind::syntax), false;
        }
        while (!end() && s_[i_] >= '0' && s_[i_] <= '9') {
            ++i_;
        }
        return true;
    }

    bool number(const std::string& key, Node node) {
        const std::size_t first = i_;
        if (s_[i_] == '-') {
            ++i_;
        }
        if (!end() && s_[i_] == '0') {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        const std::size_t wholeEnd = i_;
        bool integral = true;
        if (!end() && s_[i_] == '.') {
            ++i_;
            integral = false;
            if (!digits()) {
                return false;
            }
        }
        std::size_t exponent = 0;
        if (!end() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            integral = false;
            if (!end() && (s_[i_] == '+' || s_[i_] == '-')) {
                ++i_;
            }
            exponent = i_;
            if (!digits()) {
                return false;
            }
        }
        const char* from = s_.data() + first;
        const char* to = s_.data() + i_;
        if (node == Node::number && integral && std::string_view(from, to) == "-0") {
            zeros_.push_back({first, i_});
        }
        bool inRange = true;
        if (integral) {
            std::int64_t signedValue = 0;
            std::uint64_t unsignedValue = 0;
            inRange = std::from_chars(from, to, signedValue).ec == std::errc{} ||
                      std::from_chars(from, to, unsignedValue).ec == std::errc{};
        } else {
            double value = 0;
            if (std::from_chars(from, to, value).ec == std::errc::result_out_of_range) {
                // Out of range is also a number too close to zero, which
                // reads as zero; only a number too large is refused.
                inRange = !tooLarge(first, wholeEnd, exponent);
            }
        }
        if (!inRange) {
            if (loose_) {
                unreadable_ = true;
                return true;
            }
            return fail(Fault::Kind::range, first, key), false;
        }
        return true;
    }

    // Whether a number whose double conversion is out of range is above one.
    bool tooLarge(std::size_t first, std::size_t wholeEnd, std::size_t exponent) const {
        long long power = 0;
        if (exponent != 0) {
            std::size_t e = exponent;
            const bool negative = s_[e - 1] == '-';
            long long value = 0;
            while (e < s_.size() && s_[e] >= '0' && s_[e] <= '9' && value < 1'000'000'000) {
                value = value * 10 + (s_[e] - '0');
                ++e;
            }
            power = negative ? -value : value;
        }
        std::size_t d = first + (s_[first] == '-' ? 1 : 0);
        // A whole part other than 0 means at least one; 0.000x means below.
        return (s_[d] != '0' || d + 1 < wholeEnd) ? power >= 0 : power > 0;
    }

    std::string_view s_;
    std::size_t i_;
    Node root_;
    Fault fault_;
    bool loose_ = false;         // inside the value of an unknown key
    std::size_t looseDepth_ = 0; // containers open around that value
    std::size_t looseStart_ = 0; // its first byte
    bool unreadable_ = false;    // it holds what simdjson refuses
    std::vector<Span> spans_;
    std::vector<Span> zeros_;
};

} // namespace

std::string inQuotes(std::string_view text) {
    return "\u201c" + std::string(text) + "\u201d";
}

const char* article(std::string_view key) {
    return std::string_view("aeiou").find(key.front()) != std::string_view::npos ? "an" : "a";
}

namespace {

[[noreturn]] void report(const Fault& fault, std::string_view name, simdjson::error_code error) {
    const std::string file = inQuotes(name);
    const std::string at = " (byte " + std::to_string(fault.at) + ").";
    switch (fault.kind) {
    case Fault::Kind::syntax:
        throw DecodeError(file + " is not valid JSON" + at);
    case Fault::Kind::utf8:
        throw DecodeError(file + " is not valid UTF-8" + at);
    case Fault::Kind::depth:
        throw DecodeError(file + " is nested too deeply to read" + at);
    case Fault::Kind::range:
        throw DecodeError(file + " has " +
                          (fault.key.empty()
                               ? std::string("a number")
                               : std::string(article(fault.key)) + " " + inQuotes(fault.key)) +
                          " that is out of range" + at);
    case Fault::Kind::none:
        break;
    }
    // The scanner accepts what simdjson refused: say what simdjson found.
    switch (error) {
    case simdjson::DEPTH_ERROR:
        throw DecodeError(file + " is nested too deeply to read.");
    case simdjson::CAPACITY:
        throw DecodeError(file + " is too large to read.");
    case simdjson::MEMALLOC:
        throw DecodeError("There is not enough memory to read " + file + ".");
    case simdjson::UTF8_ERROR:
        throw DecodeError(file + " is not valid UTF-8.");
    case simdjson::NUMBER_ERROR:
        throw DecodeError(file + " has a number that is out of range.");
    case simdjson::STRING_ERROR:
        throw DecodeError(file + " has a text that is not valid JSON.");
    default:
        throw DecodeError(file + " is not valid JSON.");
    }
}

} // namespace

void refuse(const std::string& json, std::size_t start, std::string_view name,
            simdjson::error_code error) {
    report(Scanner(json, start, Node::known).run(), name, error);
}

std::string ignoringUnknown(const std::string& json, std::size_t start, std::string_view name,
                            simdjson::error_code error, Shape shape) {
    Scanner scanner(json, start, rootNode(shape));
    const Fault fault = scanner.run();
    if (fault.kind != Fault::Kind::none || scanner.unreadable().empty()) {
        report(fault, name, error);
    }
    // A lone 0 in place of each value: still JSON, every later byte where it was.
    std::string copy;
    copy.reserve(json.size() + padding);
    copy = json;
    for (const Span& span : scanner.unreadable()) {
        copy[span.first] = '0';
        std::fill(copy.begin() + std::ptrdiff_t(span.first + 1),
                  copy.begin() + std::ptrdiff_t(span.last), ' ');
    }
    return copy;
}

} // namespace quillbox::codec::detail

namespace quillbox::codec::detail {

bool mayHoldSignedZero(std::string_view json) {
    // As a number, "-0" follows what may come before a value and is followed
    // by what may come after one; the dashes of ids and dates in texts are not.
    constexpr std::string_view before = ":,[ \t\n\r";
    constexpr std::string_view after = ",]} \t\n\r";
    for (std::size_t at = json.find("-0"); at != std::string_view::npos;
         at = json.find("-0", at + 2)) {
        if (at > 0 && before.find(json[at - 1]) != std::string_view::npos &&
            (at + 2 == json.size() || after.find(json[at + 2]) != std::string_view::npos)) {
            return true;
        }
    }
    return false;
}

std::string signedZeros(const std::string& json, std::size_t start, Shape shape) {
    Scanner scanner(json, start, rootNode(shape));
    if (scanner.run().kind != Fault::Kind::none || scanner.zeros().empty()) {
        return {};
    }
    std::string copy;
    copy.reserve(json.size() + 2 * scanner.zeros().size() + padding);
    std::size_t done = 0;
    for (const Span& zero : scanner.zeros()) {
        copy.append(json, done, zero.last - done).append(".0");
        done = zero.last;
    }
    copy.append(json, done);
    return copy;
}

} // namespace quillbox::codec::detail
