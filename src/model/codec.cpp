#include "model/codec.h"

#include "model/problem.h"
#include "model/text.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace quillbox::codec {

namespace {

namespace dom = simdjson::dom;

// ---------------------------------------------------------------- writing

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highBits = ones * 0x80;

// The high bit of every byte of `word` that is below 0x20, a quotation mark, a
// backslash or a slash. A borrow can also mark a byte above a marked one, but
// never one below it, so the lowest mark is exact: the writer asks no more.
std::uint64_t specials(std::uint64_t word) {
    auto zeroes = [](std::uint64_t x) { return (x - ones) & ~x & highBits; };
    return ((word - ones * 0x20) & ~word & highBits) | zeroes(word ^ (ones * '"')) |
           zeroes(word ^ (ones * '\\')) | zeroes(word ^ (ones * '/'));
}

// Sixteen bytes as one value. GCC and Clang compile each operation on it to
// one or a few SSE2 (or NEON) instructions.
using Block = unsigned char __attribute__((vector_size(16)));

// 0xFF in every byte of `block` that is below 0x20, a quotation mark, a
// backslash or a slash; 0 in the others.
Block specials(Block block) {
    return reinterpret_cast<Block>((block < 0x20) | (block == '"') | (block == '\\') |
                                   (block == '/'));
}

// The first and the last eight bytes of a block.
std::pair<std::uint64_t, std::uint64_t> halves(Block block) {
    std::uint64_t parts[2];
    std::memcpy(parts, &block, sizeof parts);
    return {parts[0], parts[1]};
}

// Position in memory order of the byte that holds the lowest mark.
std::size_t firstMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

std::uint64_t load(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// The last `left` (fewer than eight) bytes of `text` as a word in memory order,
// padded with spaces, which need no escape. A text of eight bytes or more gives
// its last eight bytes, shifted; a shorter one is gathered byte by byte. Either
// way the word stays in a register: a wide load of narrow stores would stall.
std::uint64_t tail(std::string_view text, std::size_t left) {
    constexpr std::uint64_t spaces = ones * ' ';
    const char* const end = text.data() + text.size();
    const auto drop = 8 * (8 - left); // bits of bytes that are not the tail's
    if constexpr (std::endian::native == std::endian::little) {
        if (text.size() >= 8) {
            return load(end - 8) >> drop | spaces << (64 - drop);
        }
        std::uint64_t word = spaces;
        for (std::size_t k = 1; k <= left; ++k) {
            word = word << 8 | static_cast<unsigned char>(end[-static_cast<std::ptrdiff_t>(k)]);
        }
        return word;
    } else {
        std::uint64_t word = spaces;
        std::memcpy(&word, end - left, left);
        return word;
    }
}

// Writes the escape of a byte that `specials` marks; returns its end.
char* escape(char* out, unsigned char c) {
    static constexpr char hex[] = "0123456789abcdef";
    out[0] = '\\';
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out[1] = static_cast<char>(c);
        return out + 2;
    case '\b':
        out[1] = 'b';
        return out + 2;
    case '\f':
        out[1] = 'f';
        return out + 2;
    case '\n':
        out[1] = 'n';
        return out + 2;
    case '\r':
        out[1] = 'r';
        return out + 2;
    case '\t':
        out[1] = 't';
        return out + 2;
    default:
        std::memcpy(out + 1, "u00", 3);
        out[4] = hex[c >> 4];
        out[5] = hex[c & 0x0f];
        return out + 6;
    }
}

// Builds the text through a cursor into a string that grows in steps, so that
// each piece costs a bounds test and a copy, not a call into std::string.
// UTF-8 is checked over what was written, a step at a time while it is still
// in the cache, and only where a byte above ASCII was written: every byte the
// writer adds itself is ASCII, and ASCII never joins or splits a UTF-8
// sequence, so the output is valid exactly when every text in it is.
class Writer {
public:
    explicit Writer(std::size_t expected) {
        out_.reserve(expected);
        at_ = end_ = out_.data();
    }
    // Writes into `buffer`, whose capacity the caller reserved.
    explicit Writer(std::string buffer)
        : out_(std::move(buffer)) {
        out_.clear();
        at_ = end_ = out_.data();
    }

    std::string take() && {
        check();
        out_.resize(used());
        return std::move(out_);
    }

    // A business up to the bracket that opens its records.
    void opening(const Firm& firm) {
        put("{\"id\":");
        id(firm.id);
        put(",\"name\":");
        string(firm.name);
        put(",\"structure\":");
        string(firm.structure);
        put(",\"location\":");
        string(firm.location);
        put(",\"records\":[");
    }

    // The records from `first` up to `last`, each after a comma but the first
    // of the list.
    void records(const std::vector<Record>& list, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            if (i > 0) {
                put(",");
            }
            record(list[i]);
            if (used() - checked_ >= stride) {
                check();
            }
        }
    }

    // The rest of a business after its records.
    void closing(const Firm& firm) {
        put("],\"steps\":[");
        for (std::size_t i = 0; i < firm.steps.size(); ++i) {
            if (i > 0) {
                put(",");
            }
            step(firm.steps[i]);
        }
        put("],\"version\":");
        integer(firm.version);
        put("}");
    }

    // Raises Problem when what was written since the last check is not UTF-8.
    void check() {
        const std::size_t written = used();
        if (high_ != 0 &&
            !text::validUtf8(std::string_view(out_.data() + checked_, written - checked_))) {
            throw Problem("A text is not valid UTF-8, so nothing was saved.");
        }
        checked_ = written;
        high_ = 0;
    }

    // Appends the text another writer took, which that writer has checked;
    // the caller checks this writer's own text first. The string is cut to
    // what was written, so that the bytes are copied once, not also zeroed.
    void append(std::string_view taken) {
        out_.resize(used());
        out_.append(taken);
        at_ = end_ = out_.data() + out_.size();
        checked_ = used();
    }

    // Writes a piece of the writer's own ASCII.
    template <std::size_t N> void put(const char (&piece)[N]) {
        room(N - 1);
        std::memcpy(at_, piece, N - 1);
        at_ += N - 1;
    }

private:
    // The output is made longer this much at a time (or by what one piece
    // needs, if more), and UTF-8 is checked after about this much.
    static constexpr std::size_t stride = std::size_t{64} << 10;

    void record(const Record& record) {
        put("{\"id\":");
        id(record.id);
        put(",\"title\":");
        string(record.title);
        put(",\"category\":");
        string(record.category);
        put(",\"year\":");
        integer(record.year);
        put(",\"note\":");
        string(record.note);
        put(",\"mode\":");
        string(record.mode);
        put(",\"cents\":");
        integer(record.cents);
        put(",\"filename\":");
        string(record.filename);
        put(",\"hash\":");
        string(record.hash);
        if (record.archived) {
            put(",\"archived\":true");
        } else {
            put(",\"archived\":false");
        }
        if (record.posted) {
            put(",\"posted\":");
            instant(*record.posted);
        }
        put("}");
    }

    void step(const Step& step) {
        put("{\"id\":");
        id(step.id);
        put(",\"title\":");
        string(step.title);
        if (step.due) {
            put(",\"due\":");
            instant(*step.due);
        }
        if (step.repeatYearly) {
            put(",\"repeatYearly\":true");
        } else {
            put(",\"repeatYearly\":false");
        }
        if (step.done) {
            put(",\"done\":true}");
        } else {
            put(",\"done\":false}");
        }
    }

    void id(const Uuid& id) {
        room(38);
        at_[0] = '"';
        id.write(at_ + 1);
        at_[37] = '"';
        at_ += 38;
    }

    void string(std::string_view text) {
        // At worst every byte becomes "\u00xx"; the quotes; one block written
        // past the end, which the next piece overwrites.
        room(6 * text.size() + 2 + sizeof(Block));
        char* out = at_;
        *out++ = '"';
        const char* in = text.data();
        const char* const end = in + text.size();
        Block seenBlocks{};
        // Sixteen bytes at a time, then eight: copy them whole, then keep the
        // part before the first byte that needs an escape.
        while (end - in >= static_cast<std::ptrdiff_t>(sizeof(Block))) {
            Block block;
            std::memcpy(&block, in, sizeof block);
            seenBlocks |= block;
            std::memcpy(out, &block, sizeof block);
            const auto [low, high] = halves(specials(block));
            if ((low | high) == 0) {
                in += sizeof block;
                out += sizeof block;
                continue;
            }
            const std::size_t clean = low != 0 ? firstMarked(low) : 8 + firstMarked(high);
            in += clean;
            out = escape(out + clean, static_cast<unsigned char>(*in));
            ++in;
        }
        const auto [seenLow, seenHigh] = halves(seenBlocks);
        std::uint64_t seen = seenLow | seenHigh;
        while (in < end) {
            const std::size_t left = static_cast<std::size_t>(end - in);
            const std::size_t taken = std::min<std::size_t>(left, 8);
            const std::uint64_t word = left >= 8 ? load(in) : tail(text, left);
            seen |= word;
            std::memcpy(out, &word, 8);
            const std::uint64_t marks = specials(word);
            if (marks == 0) {
                in += taken;
                out += taken;
                continue;
            }
            const std::size_t clean = firstMarked(marks);
            in += clean;
            out = escape(out + clean, static_cast<unsigned char>(*in));
            ++in;
        }
        *out++ = '"';
        at_ = out;
        high_ |= seen & highBits;
    }

    void integer(std::int64_t value) {
        room(20); // a sign and 19 digits
        at_ = std::to_chars(at_, at_ + 20, value).ptr;
    }

    void instant(double value) {
        if (!std::isfinite(value)) {
            // A text written before this date is the first fault, as it was
            // written first.
            check();
            throw Problem("A date is not a valid point in time, so nothing was saved.");
        }
        if (value == 0 && std::signbit(value)) {
            // "-0" would read back as the integer 0 and lose the sign.
            put("-0.0");
            return;
        }
        // The shortest form that reads back as the same double, never in the
        // user's locale.
        constexpr std::size_t longest = 32;
        room(longest);
        char* const first = at_;
        char* end = std::to_chars(first, first + longest, value).ptr;
        // A long run of plain digits reads as an integer, which may not fit 64
        // bits (1.8446744073709552e19 would be written as 18446744073709552000):
        // large whole values take the exponent form.
        if (end - first > 16 &&
            std::string_view(first, end).find_first_of(".e") == std::string_view::npos) {
            end = std::to_chars(first, first + longest, value, std::chars_format::scientific).ptr;
        }
        at_ = end;
    }

    std::size_t used() const { return static_cast<std::size_t>(at_ - out_.data()); }

    // Makes sure `size` more bytes fit after the cursor.
    void room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) {
            grow(size);
        }
    }

    void grow(std::size_t size) {
        const std::size_t written = used();
        out_.resize(written + std::max(size, stride));
        at_ = out_.data() + written;
        end_ = out_.data() + out_.size();
    }

    std::string out_;
    char* at_ = nullptr;      // the cursor, inside out_
    char* end_ = nullptr;     // the end of out_, which bytes up to the cursor fill
    std::size_t checked_ = 0; // bytes before this offset are known to be UTF-8
    std::uint64_t high_ = 0;  // the high bits seen in texts since then
};

// Bytes of the writer's own text around each kind of object: its keys, the
// quotes of its texts, an id with its quotes and a separating comma. Booleans
// count as false, the longer word.
constexpr std::size_t idText = 38;
constexpr std::size_t firmFrame =
    std::string_view("{\"id\":,\"name\":,\"structure\":,\"location\":,\"records\":[],"
                     "\"steps\":[],\"version\":}")
        .size() +
    idText + 3 * 2 + 1;
constexpr std::size_t recordFrame =
    std::string_view("{\"id\":,\"title\":,\"category\":,\"year\":,\"note\":,\"mode\":,"
                     "\"cents\":,\"filename\":,\"hash\":,\"archived\":false}")
        .size() +
    idText + 6 * 2 + 1;
constexpr std::size_t stepFrame =
    std::string_view("{\"id\":,\"title\":,\"repeatYearly\":false,\"done\":false}").size() + idText +
    2 + 1;
// An instant with the longer of its keys and a comma, in the longest shortest
// form of a double ("-2.2250738585072014e-308").
constexpr std::size_t instantField = std::string_view(",\"posted\":").size() + 24;

std::size_t digits(std::int64_t value) {
    std::size_t count = value < 0 ? 2 : 1;
    for (auto rest = value < 0 ? -(value / 10) : value / 10; rest != 0; rest /= 10) {
        ++count;
    }
    return count;
}

// Bytes the writer will need: exact for its own text and the integers, the
// longest form for instants, and the texts with a thirty-second more for their
// escapes. Near enough that the text rarely has to grow and is seldom much
// larger than what is written.
std::size_t estimate(const std::vector<Record>& list, std::size_t first, std::size_t last) {
    std::size_t texts = 0;
    std::size_t frames = 0;
    for (std::size_t i = first; i < last; ++i) {
        const Record& r = list[i];
        texts += r.title.size() + r.category.size() + r.note.size() + r.mode.size() +
                 r.filename.size() + r.hash.size();
        frames += recordFrame + digits(r.year) + digits(r.cents) + (r.posted ? instantField : 0);
    }
    return frames + texts + texts / 32;
}

// The business without its records.
std::size_t estimate(const Firm& firm) {
    std::size_t texts = firm.name.size() + firm.structure.size() + firm.location.size();
    std::size_t frames = firmFrame + digits(firm.version);
    for (const auto& s : firm.steps) {
        texts += s.title.size();
        frames += stepFrame + (s.due ? instantField : 0);
    }
    return frames + texts + texts / 32;
}

// A business's records are written in pieces of at least this many, at most
// `pieces`: the first on this thread, each other one on a thread of its own,
// joined in order. Fewer records take less time than starting a thread.
constexpr std::size_t pieceRecords = 20'000;
constexpr std::size_t pieces = 4;

// Records from `first` up to `last`, and the bytes they need.
struct Piece {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t bytes = 0;
};

// The pieces of `firm`'s records; adds the bytes all of `firm` needs to `size`.
std::vector<Piece> plan(const Firm& firm, std::size_t& size) {
    const std::vector<Record>& list = firm.records;
    const std::size_t count = std::clamp<std::size_t>(list.size() / pieceRecords, 1, pieces);
    std::vector<Piece> out;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t first = list.size() * k / count;
        const std::size_t last = list.size() * (k + 1) / count;
        out.push_back({first, last, estimate(list, first, last)});
        size += out.back().bytes;
    }
    size += estimate(firm);
    return out;
}

std::string encodeRecords(const std::vector<Record>& list, const Piece& piece, std::string buffer) {
    Writer writer(std::move(buffer));
    writer.records(list, piece.first, piece.last);
    return std::move(writer).take();
}

void write(Writer& writer, const Firm& firm, const std::vector<Piece>& plan) {
    const std::vector<Record>& list = firm.records;
    std::vector<std::future<std::string>> others;
    for (std::size_t k = 1; k < plan.size(); ++k) {
        // Each thread's memory is taken here, where the memory of the last
        // save went back, not from an arena of its own.
        std::string buffer;
        buffer.reserve(plan[k].bytes);
        try {
            others.push_back(std::async(std::launch::async, encodeRecords, std::cref(list),
                                        std::cref(plan[k]), std::move(buffer)));
        } catch (const std::system_error&) {
            break; // no thread to be had: the rest is written here
        }
    }
    // Faults are raised in the order of the text: this thread's first (the
    // futures wait for their threads as they leave), then each other's.
    writer.opening(firm);
    writer.records(list, plan[0].first, plan[0].last);
    for (auto& other : others) {
        writer.check(); // before get(), which raises the other thread's fault
        writer.append(other.get());
    }
    for (std::size_t k = 1 + others.size(); k < plan.size(); ++k) {
        writer.records(list, plan[k].first, plan[k].last);
    }
    writer.closing(firm);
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
    std::size_t size = 0;
    const std::vector<Piece> pieces = plan(firm, size);
    Writer writer(size);
    write(writer, firm, pieces);
    return std::move(writer).take();
}

std::string encode(const std::vector<Firm>& firms) {
    std::size_t size = 2 + firms.size();
    std::vector<std::vector<Piece>> plans;
    plans.reserve(firms.size());
    for (const auto& firm : firms) {
        plans.push_back(plan(firm, size));
    }
    Writer writer(size);
    writer.put("[");
    for (std::size_t i = 0; i < firms.size(); ++i) {
        if (i > 0) {
            writer.put(",");
        }
        write(writer, firms[i], plans[i]);
    }
    writer.put("]");
    return std::move(writer).take();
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
