#include "model/codec.h"

#include "model/problem.h"
#include "model/text.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace quillbox::codec {

namespace {

namespace dom = simdjson::dom;

// ---------------------------------------------------------------- writing

constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = true;
    }
    table['"'] = true;
    table['\\'] = true;
    table['/'] = true;
    return table;
}();

constexpr std::uint64_t ones = 0x0101010101010101ull;

// Whether any byte of `word` is below 0x20, a quotation mark, a backslash or
// a slash.
bool special(std::uint64_t word) {
    auto zeroByte = [](std::uint64_t x) { return (x - ones) & ~x & (ones * 0x80); };
    return ((word - ones * 0x20) & ~word & (ones * 0x80)) != 0 || zeroByte(word ^ (ones * '"')) ||
           zeroByte(word ^ (ones * '\\')) || zeroByte(word ^ (ones * '/'));
}

class Writer {
public:
    explicit Writer(std::string& out)
        : out_(out) {}

    void firm(const Firm& firm) {
        out_ += "{\"id\":";
        id(firm.id);
        out_ += ",\"name\":";
        string(firm.name);
        out_ += ",\"structure\":";
        string(firm.structure);
        out_ += ",\"location\":";
        string(firm.location);
        out_ += ",\"records\":[";
        for (std::size_t i = 0; i < firm.records.size(); ++i) {
            if (i > 0) {
                out_ += ',';
            }
            record(firm.records[i]);
        }
        out_ += "],\"steps\":[";
        for (std::size_t i = 0; i < firm.steps.size(); ++i) {
            if (i > 0) {
                out_ += ',';
            }
            step(firm.steps[i]);
        }
        out_ += "],\"version\":";
        integer(firm.version);
        out_ += '}';
    }

private:
    void record(const Record& record) {
        out_ += "{\"id\":";
        id(record.id);
        out_ += ",\"title\":";
        string(record.title);
        out_ += ",\"category\":";
        string(record.category);
        out_ += ",\"year\":";
        integer(record.year);
        out_ += ",\"note\":";
        string(record.note);
        out_ += ",\"mode\":";
        string(record.mode);
        out_ += ",\"cents\":";
        integer(record.cents);
        out_ += ",\"filename\":";
        string(record.filename);
        out_ += ",\"hash\":";
        string(record.hash);
        out_ += record.archived ? ",\"archived\":true" : ",\"archived\":false";
        if (record.posted) {
            out_ += ",\"posted\":";
            instant(*record.posted);
        }
        out_ += '}';
    }

    void step(const Step& step) {
        out_ += "{\"id\":";
        id(step.id);
        out_ += ",\"title\":";
        string(step.title);
        if (step.due) {
            out_ += ",\"due\":";
            instant(*step.due);
        }
        out_ += step.repeatYearly ? ",\"repeatYearly\":true" : ",\"repeatYearly\":false";
        out_ += step.done ? ",\"done\":true}" : ",\"done\":false}";
    }

    void id(const Uuid& id) {
        char text[38];
        text[0] = '"';
        id.write(text + 1);
        text[37] = '"';
        out_.append(text, sizeof text);
    }

    void string(std::string_view text) {
        const std::size_t mark = out_.size();
        out_ += '"';
        std::size_t run = 0;
        unsigned char high = 0;
        std::size_t i = 0;
        // Eight bytes at a time while none of them needs an escape.
        std::uint64_t highs = 0;
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (special(word)) {
                break;
            }
            highs |= word;
            i += 8;
        }
        high = (highs & 0x8080808080808080ull) != 0 ? 0x80 : 0;
        for (; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            high |= c;
            if (!escaped[c]) {
                continue;
            }
            out_.append(text.data() + run, i - run);
            run = i + 1;
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '/':
                out_ += "\\/";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0f]};
                out_.append(code, sizeof code);
            }
            }
        }
        // Only a text with bytes above ASCII needs the full check.
        if ((high & 0x80) != 0 && !text::validUtf8(text)) {
            out_.resize(mark);
            throw Problem("A text is not valid UTF-8, so nothing was saved.");
        }
        out_.append(text.data() + run, text.size() - run);
        out_ += '"';
    }

    void integer(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
    }

    void instant(double value) {
        if (!std::isfinite(value)) {
            throw Problem("A date is not a valid point in time, so nothing was saved.");
        }
        if (value == 0 && std::signbit(value)) {
            // "-0" would read back as the integer 0 and lose the sign.
            out_ += "-0.0";
            return;
        }
        // The shortest form that reads back as the same double, never in the
        // user's locale.
        char digits[32];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        // A long run of plain digits reads as an integer, which may not fit 64
        // bits (1.8446744073709552e19 would be written as 18446744073709552000):
        // large whole values take the exponent form.
        if (end - digits > 16 &&
            std::string_view(digits, end).find_first_of(".e") == std::string_view::npos) {
            end =
                std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific)
                    .ptr;
        }
        out_.append(digits, end);
    }

    std::string& out_;
};

// Bytes the writer will need, near enough that the text grows at most once.
std::size_t estimate(const Firm& firm) {
    std::size_t size = 160 + firm.name.size() + firm.structure.size() + firm.location.size();
    for (const auto& r : firm.records) {
        size += 230 + r.title.size() + r.category.size() + r.note.size() + r.mode.size() +
                r.filename.size() + r.hash.size();
    }
    for (const auto& s : firm.steps) {
        size += 110 + s.title.size();
    }
    return size + size / 32;
}

// ---------------------------------------------------------------- errors

std::string inQuotes(std::string_view text) {
    return "\u201c" + std::string(text) + "\u201d";
}

const char* article(std::string_view key) {
    return std::string_view("aeiou").find(key.front()) != std::string_view::npos ? "an" : "a";
}

// Where a text that simdjson refused first stops being JSON that it accepts.
struct Fault {
    enum class Kind { none, syntax, utf8, range, depth } kind = Kind::none;
    std::size_t at = 0;
    std::string key; // the key whose number is out of range, if any
};

// A plain JSON scanner, run only after simdjson has refused a text, to say
// where it went wrong. Iterative, so deep nesting cannot exhaust the stack.
class Scanner {
public:
    Scanner(std::string_view text, std::size_t start)
        : s_(text)
        , i_(start) {}

    Fault run() {
        std::vector<char> open;
        std::string key;
        bool member = false;
        bool value = true; // expecting a value, else what follows one
        while (true) {
            space();
            if (value) {
                if (end()) {
                    return fail(Fault::Kind::syntax);
                }
                const char c = s_[i_];
                if (c == '{' || c == '[') {
                    if (open.size() >= simdjson::DEFAULT_MAX_DEPTH) {
                        return fail(Fault::Kind::depth);
                    }
                    open.push_back(c);
                    ++i_;
                    space();
                    if (!end() && s_[i_] == (c == '{' ? '}' : ']')) {
                        ++i_;
                        open.pop_back();
                        value = false;
                    } else if (c == '{') {
                        if (!name(key)) {
                            return fault_;
                        }
                        member = true;
                    } else {
                        member = false;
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
                    good = number(member ? key : std::string());
                } else {
                    return fail(Fault::Kind::syntax);
                }
                if (!good) {
                    return fault_;
                }
                value = false;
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
                }
                value = true;
            } else if (c == (object ? '}' : ']')) {
                ++i_;
                open.pop_back();
                member = false;
            } else {
                return fail(Fault::Kind::syntax);
            }
        }
    }

private:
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

    bool number(const std::string& key) {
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
    Fault fault_;
};

[[noreturn]] void refuse(const std::string& json, std::size_t start, std::string_view name,
                         simdjson::error_code error) {
    const std::string file = inQuotes(name);
    const Fault fault = Scanner(json, start).run();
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

// Parses `json` in place when it has the padding, else from one copy. A
// leading byte-order mark is skipped.
dom::element parse(dom::parser& parser, const std::string& json, std::string_view name) {
    std::size_t start = 0;
    if (json.size() >= 3 && json.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    const char* data = json.data() + start;
    const std::size_t length = json.size() - start;
    if (length > capacity()) {
        throw DecodeError(inQuotes(name) + " is too large to read.");
    }
    dom::element root;
    const simdjson::error_code error =
        json.capacity() - json.size() >= padding
            ? parser.parse(simdjson::padded_string_view(data, length, json.capacity() - start))
                  .get(root)
            : parser.parse(data, length, true).get(root);
    if (error) {
        refuse(json, start, name, error);
    }
    return root;
}

// ---------------------------------------------------------------- reading

// The values of one object's known keys; a later duplicate replaces an
// earlier one, as the last key wins.
template <std::size_t N> struct Fields {
    std::array<dom::element, N> value{};
    std::array<bool, N> seen{};

    Fields(dom::object object, const std::array<std::string_view, N>& keys) {
        std::size_t hint = 0;
        for (const auto field : object) {
            // Keys usually come in the written order: try the next one first.
            std::size_t at = hint < N && field.key == keys[hint] ? hint : N;
            for (std::size_t k = 0; at == N && k < N; ++k) {
                if (field.key == keys[k]) {
                    at = k;
                }
            }
            if (at < N) {
                value[at] = field.value;
                seen[at] = true;
                hint = at + 1;
            }
        }
    }
};

class Reader {
public:
    explicit Reader(std::string_view name)
        : file_(inQuotes(name)) {}

    std::vector<Firm> firms(dom::element root) {
        if (root.type() != dom::element_type::ARRAY) {
            fail(file_ + " is not a JSON array.");
        }
        const dom::array list = root.get_array().value_unsafe();
        std::vector<Firm> out;
        out.reserve(list.size());
        const std::string subject = "A business in " + file_;
        for (const dom::element item : list) {
            out.push_back(firm(item, subject));
        }
        return out;
    }

    Firm one(dom::element root) {
        if (root.type() != dom::element_type::OBJECT) {
            fail(file_ + " is not a JSON object.");
        }
        return firm(root, "The business in " + file_);
    }

    Plan plan(dom::element root) {
        if (root.type() != dom::element_type::OBJECT) {
            fail(file_ + " is not a JSON object.");
        }
        static constexpr std::array<std::string_view, 3> keys{"version", "structure", "location"};
        const Fields<3> f(root.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), file_};
        return Plan{integer(c, 0), text(c, 1), text(c, 2)};
    }

private:
    struct Context {
        const dom::element* value;
        const bool* seen;
        const std::string_view* keys;
        const std::string& subject;
    };

    [[noreturn]] static void fail(const std::string& sentence) { throw DecodeError(sentence); }

    [[noreturn]] static void wrong(const Context& c, std::size_t k, std::string_view what) {
        fail(c.subject + " has " + article(c.keys[k]) + " " + inQuotes(c.keys[k]) + " that is " +
             std::string(what) + ".");
    }

    static dom::element required(const Context& c, std::size_t k) {
        if (!c.seen[k] || c.value[k].type() == dom::element_type::NULL_VALUE) {
            fail(c.subject + " has no " + inQuotes(c.keys[k]) + ".");
        }
        return c.value[k];
    }

    static std::string_view view(const Context& c, std::size_t k) {
        const dom::element e = required(c, k);
        if (e.type() != dom::element_type::STRING) {
            wrong(c, k, "not text");
        }
        return e.get_string().value_unsafe();
    }

    static std::string text(const Context& c, std::size_t k) { return std::string(view(c, k)); }

    static Uuid id(const Context& c, std::size_t k) {
        const auto parsed = Uuid::parse(view(c, k));
        if (!parsed) {
            wrong(c, k, "not a valid identifier");
        }
        return *parsed;
    }

    static std::int64_t integer(const Context& c, std::size_t k) {
        const dom::element e = required(c, k);
        switch (e.type()) {
        case dom::element_type::INT64:
            return e.get_int64().value_unsafe();
        case dom::element_type::UINT64:
            wrong(c, k, "out of range");
        default:
            wrong(c, k, "not a whole number");
        }
    }

    static bool flag(const Context& c, std::size_t k) {
        const dom::element e = required(c, k);
        if (e.type() != dom::element_type::BOOL) {
            wrong(c, k, "not true or false");
        }
        return e.get_bool().value_unsafe();
    }

    static std::optional<Instant> instant(const Context& c, std::size_t k) {
        if (!c.seen[k]) {
            return std::nullopt;
        }
        const dom::element e = c.value[k];
        switch (e.type()) {
        case dom::element_type::NULL_VALUE:
            return std::nullopt;
        case dom::element_type::DOUBLE:
            return e.get_double().value_unsafe();
        case dom::element_type::INT64:
            return static_cast<double>(e.get_int64().value_unsafe());
        case dom::element_type::UINT64:
            return static_cast<double>(e.get_uint64().value_unsafe());
        default:
            wrong(c, k, "not a number");
        }
    }

    static dom::array list(const Context& c, std::size_t k) {
        const dom::element e = required(c, k);
        if (e.type() != dom::element_type::ARRAY) {
            wrong(c, k, "not a list");
        }
        return e.get_array().value_unsafe();
    }

    Firm firm(dom::element item, const std::string& subject) {
        if (item.type() != dom::element_type::OBJECT) {
            fail(subject + " is not a JSON object.");
        }
        static constexpr std::array<std::string_view, 7> keys{
            "id", "name", "structure", "location", "records", "steps", "version"};
        const Fields<7> f(item.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), subject};
        Firm firm;
        firm.id = id(c, 0);
        firm.name = text(c, 1);
        firm.structure = text(c, 2);
        firm.location = text(c, 3);
        const dom::array records = list(c, 4);
        firm.records.reserve(records.size());
        for (const dom::element r : records) {
            firm.records.push_back(record(r));
        }
        const dom::array steps = list(c, 5);
        firm.steps.reserve(steps.size());
        for (const dom::element s : steps) {
            firm.steps.push_back(step(s));
        }
        firm.version = integer(c, 6);
        return firm;
    }

    Record record(dom::element item) {
        const std::string& subject = recordSubject();
        if (item.type() != dom::element_type::OBJECT) {
            fail(subject + " is not a JSON object.");
        }
        static constexpr std::array<std::string_view, 11> keys{
            "id",    "title",    "category", "year",     "note",  "mode",
            "cents", "filename", "hash",     "archived", "posted"};
        const Fields<11> f(item.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), subject};
        // Every field is set here, so the default id is never drawn.
        return Record{.id = id(c, 0),
                      .title = text(c, 1),
                      .category = text(c, 2),
                      .year = integer(c, 3),
                      .note = text(c, 4),
                      .mode = text(c, 5),
                      .cents = integer(c, 6),
                      .filename = text(c, 7),
                      .hash = text(c, 8),
                      .archived = flag(c, 9),
                      .posted = instant(c, 10)};
    }

    Step step(dom::element item) {
        const std::string& subject = taskSubject();
        if (item.type() != dom::element_type::OBJECT) {
            fail(subject + " is not a JSON object.");
        }
        static constexpr std::array<std::string_view, 5> keys{"id", "title", "due", "repeatYearly",
                                                              "done"};
        const Fields<5> f(item.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), subject};
        return Step{.id = id(c, 0),
                    .title = text(c, 1),
                    .due = instant(c, 2),
                    .repeatYearly = flag(c, 3),
                    .done = flag(c, 4)};
    }

    const std::string& recordSubject() {
        if (records_.empty()) {
            records_ = "A record in " + file_;
        }
        return records_;
    }

    const std::string& taskSubject() {
        if (tasks_.empty()) {
            tasks_ = "A task in " + file_;
        }
        return tasks_;
    }

    std::string file_;
    std::string records_;
    std::string tasks_;
};

} // namespace

std::size_t capacity() {
    return simdjson::SIMDJSON_MAXSIZE_BYTES;
}

std::string encode(const Firm& firm) {
    std::string out;
    out.reserve(estimate(firm));
    Writer(out).firm(firm);
    return out;
}

std::string encode(const std::vector<Firm>& firms) {
    std::size_t size = 2;
    for (const auto& firm : firms) {
        size += estimate(firm) + 1;
    }
    std::string out;
    out.reserve(size);
    Writer writer(out);
    out += '[';
    for (std::size_t i = 0; i < firms.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        writer.firm(firms[i]);
    }
    out += ']';
    return out;
}

std::vector<Firm> decodeFirms(const std::string& json, std::string_view name) {
    dom::parser parser;
    return Reader(name).firms(parse(parser, json, name));
}

Firm decodeFirm(const std::string& json, std::string_view name) {
    dom::parser parser;
    return Reader(name).one(parse(parser, json, name));
}

Plan decodePlan(const std::string& json, std::string_view name) {
    dom::parser parser;
    return Reader(name).plan(parse(parser, json, name));
}

} // namespace quillbox::codec
