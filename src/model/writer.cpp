#include "model/codec.h"

#include "model/fields.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// The writer of the stored form.
namespace quillbox::codec {

namespace {

// The one rule for the bytes of a text that need an escape: every byte below
// `controlEnd`, and the `quoted` ones, written as a backslash and themselves.
// The table of escapes and both fast scans below are made from these two.
constexpr unsigned char controlEnd = 0x20;
constexpr std::array<unsigned char, 3> quoted{'"', '\\', '/'};

// What each byte is written as in a text: `size` bytes of `text`, or the byte
// itself when `size` is 0.
struct Escapes {
    std::array<std::array<char, 6>, 256> text{};
    std::array<std::uint8_t, 256> size{};
};

constexpr Escapes escapes = [] {
    constexpr char hex[] = "0123456789abcdef";
    Escapes table;
    for (unsigned c = 0; c < controlEnd; ++c) {
        table.text[c] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0f]};
        table.size[c] = 6;
    }
    const std::pair<char, char> shortForms[] = {
        {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    for (const auto& [c, letter] : shortForms) {
        table.text[static_cast<unsigned char>(c)] = {'\\', letter};
        table.size[static_cast<unsigned char>(c)] = 2;
    }
    for (const unsigned char c : quoted) {
        table.text[c] = {'\\', static_cast<char>(c)};
        table.size[c] = 2;
    }
    return table;
}();

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highBits = ones * 0x80;

// The high bit of every byte of `word` that needs an escape. A borrow can also
// mark a byte above a marked one, but never one below it, so the lowest mark
// is exact: the writer asks no more.
constexpr std::uint64_t specials(std::uint64_t word) {
    auto zeroes = [](std::uint64_t x) { return (x - ones) & ~x & highBits; };
    std::uint64_t marks = (word - ones * controlEnd) & ~word & highBits;
    for (const unsigned char c : quoted) {
        marks |= zeroes(word ^ (ones * c));
    }
    return marks;
}

// The word scan agrees with the table for every byte value.
constexpr bool wordScanAgrees() {
    for (unsigned c = 0; c < 256; ++c) {
        if ((specials(ones * c) != 0) != (escapes.size[c] != 0)) {
            return false;
        }
    }
    return true;
}
static_assert(wordScanAgrees());

// Sixteen bytes as one value. GCC and Clang compile each operation on it to
// one or a few SSE2 (or NEON) instructions.
using Block = unsigned char __attribute__((vector_size(16)));

// 0xFF in every byte of `block` that needs an escape; 0 in the others.
Block specials(Block block) {
    Block marks = reinterpret_cast<Block>(block < controlEnd);
    for (const unsigned char c : quoted) {
        marks |= reinterpret_cast<Block>(block == c);
    }
    return marks;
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

// Writes the escape of a byte that `specials` marks; returns its end. Six
// bytes are copied whatever the escape's length: the caller has room.
char* escape(char* out, unsigned char c) {
    std::memcpy(out, escapes.text[c].data(), 6);
    return out + escapes.size[c];
}

// What the writer puts before the value of row I of T: the key with its
// quotes and colon, after the brace that opens the object (the first row,
// always written) or a comma (every other row).
template <typename T, std::size_t I>
inline constexpr auto prefix = [] {
    constexpr std::string_view key = fields::Row<T, I>::key;
    std::array<char, key.size() + 4> out{};
    out[0] = I == 0 ? '{' : ',';
    out[1] = '"';
    for (std::size_t k = 0; k < key.size(); ++k) {
        out[2 + k] = key[k];
    }
    out[key.size() + 2] = '"';
    out[key.size() + 3] = ':';
    return out;
}();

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
        base_ = at_ = end_ = out_.data();
    }
    // Writes into `buffer`, reserving `expected` bytes in it: the memory of an
    // earlier text, which is already mapped, is written again.
    Writer(std::string buffer, std::size_t expected)
        : out_(std::move(buffer)) {
        out_.clear();
        out_.reserve(expected);
        base_ = at_ = end_ = out_.data();
    }
    // Writes into [first, last) of another writer's text while it fits, and
    // into a text of its own only once it does not.
    Writer(char* first, char* last)
        : base_(first)
        , at_(first)
        , end_(last)
        , borrowed_(true) {}

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    std::string take() && {
        check();
        out_.resize(used());
        return std::move(out_);
    }

    // What was written, which check() has found to be UTF-8.
    std::string_view text() const { return {base_, used()}; }
    bool borrowed() const { return borrowed_; }
    // Moves a text written into another writer's memory into its own.
    void own() {
        if (borrowed_) {
            spill(0);
        }
    }

    // Room for `size` bytes after the cursor, which writers of pieces then
    // fill (see place()); nothing else may be written until they are placed.
    char* stretch(std::size_t size) {
        room(size);
        return at_;
    }
    // Puts a piece's text at the cursor: from later in this writer's own
    // memory, which is why it may overlap, or from a text of its own.
    void place(std::string_view piece) {
        room(piece.size());
        std::memmove(at_, piece.data(), piece.size());
        at_ += piece.size();
        checked_ = used();
    }

    // An object of T, row by row. `own(row)` writes the value of a row
    // itself when it returns true (the records of a business, which are
    // written in pieces); every other value is written here.
    template <typename T, typename Own> void object(const T& value, Own&& own) {
        fields::forEach<T>([&](auto row, auto index) {
            using Row = decltype(row);
            const auto& member = value.*Row::member;
            if constexpr (Row::presence == fields::Presence::optional) {
                if (!member) {
                    return;
                }
                key<T, decltype(index)::value>();
                write(*member, typename Row::kind{});
            } else {
                key<T, decltype(index)::value>();
                if (!own(row)) {
                    write(member, typename Row::kind{});
                }
            }
        });
        put("}");
    }

    // The records from `first` up to `last`, each after a comma but the first
    // of the list.
    void records(const std::vector<Record>& list, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            if (i > 0) {
                put(",");
            }
            object(list[i], none);
            if (used() - checked_ >= stride) {
                check();
            }
        }
    }

    template <typename Item> void write(const std::vector<Item>& list, fields::List<Item>) {
        put("[");
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) {
                put(",");
            }
            object(list[i], none);
        }
        put("]");
    }

    // Raises Problem when what was written since the last check is not UTF-8.
    void check() {
        const std::size_t written = used();
        if (high_ != 0 &&
            !text::validUtf8(std::string_view(base_ + checked_, written - checked_))) {
            throw Problem(QB_SENTENCE("Core", "A text is not valid UTF-8, so nothing was saved."));
        }
        checked_ = written;
        high_ = 0;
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

    static constexpr auto none = [](auto) { return false; };

    // The key of row I of T, with the brace that opens the object before the
    // first row and a comma before each other one.
    template <typename T, std::size_t I> void key() {
        constexpr auto& text = prefix<T, I>;
        room(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    void write(const std::string& text, fields::Text) { string(text); }
    void write(const Uuid& value, fields::Id) { id(value); }
    void write(std::int64_t value, fields::Integer) { integer(value); }
    void write(double value, fields::Number) { instant(value); }
    void write(bool value, fields::Flag) {
        if (value) {
            put("true");
        } else {
            put("false");
        }
    }
    template <typename Value, auto token, auto parse>
    void write(const Value& value, fields::Token<Value, token, parse>) {
        string(token(value));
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
            throw Problem(
                QB_SENTENCE("Core", "A date is not a valid point in time, so nothing was saved."));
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

    std::size_t used() const { return static_cast<std::size_t>(at_ - base_); }

    // Makes sure `size` more bytes fit after the cursor.
    void room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size) {
            grow(size);
        }
    }

    void grow(std::size_t size) {
        if (borrowed_) {
            spill(size);
            return;
        }
        const std::size_t written = used();
        out_.resize(written + std::max(size, stride));
        base_ = out_.data();
        at_ = base_ + written;
        end_ = base_ + out_.size();
    }

    // Leaves borrowed memory for a text of its own with room for `size` more.
    void spill(std::size_t size) {
        const std::size_t written = used();
        out_.reserve(written + std::max(size, stride));
        out_.assign(base_, written);
        out_.resize(written + size);
        borrowed_ = false;
        base_ = out_.data();
        at_ = base_ + written;
        end_ = base_ + out_.size();
    }

    std::string out_;         // the writer's own memory, unless it is borrowed
    char* base_ = nullptr;    // the start of the text: in out_, or borrowed
    char* at_ = nullptr;      // the cursor
    char* end_ = nullptr;     // the end of the memory, which bytes up to the cursor fill
    bool borrowed_ = false;   // the text is in another writer's memory
    std::size_t checked_ = 0; // bytes before this offset are known to be UTF-8
    std::uint64_t high_ = 0;  // the high bits seen in texts since then
};

std::size_t digits(std::int64_t value) {
    std::size_t count = value < 0 ? 2 : 1;
    for (auto rest = value < 0 ? -(value / 10) : value / 10; rest != 0; rest /= 10) {
        ++count;
    }
    return count;
}

// Bytes of a value of each kind that do not depend on it: an id with its
// quotes, the quotes of a text, the brackets of a list, a boolean as false
// (the longer word), and the longest shortest form of a double
// ("-2.2250738585072014e-308"). Integers and the texts themselves are counted
// from the value.
constexpr std::size_t fixed(fields::Id) {
    return 38;
}
constexpr std::size_t fixed(fields::Text) {
    return 2;
}
template <typename Value, auto token, auto parse>
constexpr std::size_t fixed(fields::Token<Value, token, parse>) {
    return 2;
}
constexpr std::size_t fixed(fields::Flag) {
    return 5;
}
constexpr std::size_t fixed(fields::Integer) {
    return 0;
}
constexpr std::size_t fixed(fields::Number) {
    return 24;
}
template <typename Item> constexpr std::size_t fixed(fields::List<Item>) {
    return 2;
}

// Bytes of the writer's own text around an object of T: every key that is
// always written with what its value takes whatever it is, the closing brace
// and a separating comma.
template <typename T>
inline constexpr std::size_t frame = [] {
    std::size_t size = 2;
    fields::forEach<T>([&](auto row, auto index) {
        using Row = decltype(row);
        if (Row::presence != fields::Presence::optional) {
            size += prefix<T, decltype(index)::value>.size() + fixed(typename Row::kind{});
        }
    });
    return size;
}();

// What the value of a row takes beyond its fixed part: the bytes of a text
// (added to `texts`, which get room for escapes) and the digits of an
// integer. Lists are counted by their callers.
inline std::size_t variable(const std::string& text, fields::Text, std::size_t& texts) {
    texts += text.size();
    return 0;
}
template <typename Value, auto token, auto parse>
std::size_t variable(const Value& value, fields::Token<Value, token, parse>, std::size_t& texts) {
    texts += token(value).size();
    return 0;
}
inline std::size_t variable(std::int64_t value, fields::Integer, std::size_t&) {
    return digits(value);
}
template <typename Value, typename Kind> std::size_t variable(const Value&, Kind, std::size_t&) {
    return 0;
}

// The bytes of an object of T beyond its frame, lists left out: its texts go
// to `texts`; an optional key that is set counts whole.
template <typename T> std::size_t variable(const T& value, std::size_t& texts) {
    std::size_t size = 0;
    fields::forEach<T>([&](auto row, auto index) {
        using Row = decltype(row);
        const auto& member = value.*Row::member;
        if constexpr (Row::presence == fields::Presence::optional) {
            if (member) {
                size += prefix<T, decltype(index)::value>.size() + fixed(typename Row::kind{}) +
                        variable(*member, typename Row::kind{}, texts);
            }
        } else {
            size += variable(member, typename Row::kind{}, texts);
        }
    });
    return size;
}

// Bytes the writer will need: exact for its own text and the integers, the
// longest form for instants, and the texts with a thirty-second more for their
// escapes. Near enough that the text rarely has to grow and is seldom much
// larger than what is written.
std::size_t estimate(const std::vector<Record>& list, std::size_t first, std::size_t last) {
    std::size_t texts = 0;
    std::size_t frames = 0;
    for (std::size_t i = first; i < last; ++i) {
        frames += frame<Record> + variable(list[i], texts);
    }
    return frames + texts + texts / 32;
}

// The business without its records, with `steps` as its checklist.
std::size_t estimate(const Firm& firm, const std::vector<Step>& steps) {
    std::size_t texts = 0;
    std::size_t frames = frame<Firm> + variable(firm, texts);
    for (const auto& s : steps) {
        frames += frame<Step> + variable(s, texts);
    }
    if (firm.remembered) {
        for (const auto& c : *firm.remembered) {
            frames += frame<Choice> + variable(c, texts);
        }
    }
    return frames + texts + texts / 32;
}

// A business's records are written in pieces of at least `pieceRecords`, at
// most `pieces`: the first on this thread, each other one on a thread of its
// own, joined in order.
// Measured by bench/thresholds_bench: one piece of 20,000 records encodes in
// about 6 ms, some 100 times the start and join of the thread it runs on.
constexpr std::size_t pieceRecords = 20'000;
// Four at most: the largest business (99,999 records) then keeps four cores
// busy while validation takes a fifth, and the pieces stay above 20,000.
// Measured by bench/thresholds_bench (100,000 records, machine loaded): two
// pieces take 1.6 to 2.6 times as long as four, eight 0.65 to 1.1 times.
constexpr std::size_t pieces = 4;

// A buffer handed in for a text is kept for it unless it holds more than twice
// what the text needs and this much besides.
constexpr std::size_t keptSlack = std::size_t{1} << 20;

// Records from `first` up to `last`, and the bytes they need.
struct Piece {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t bytes = 0;
};

// The pieces of `firm`'s records; adds the bytes all of `firm` needs to `size`.
std::vector<Piece> plan(const Firm& firm, const std::vector<Step>& steps, std::size_t& size) {
    const std::vector<Record>& list = firm.records;
    const std::size_t count = std::clamp<std::size_t>(list.size() / pieceRecords, 1, pieces);
    std::vector<Piece> out;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t first = list.size() * k / count;
        const std::size_t last = list.size() * (k + 1) / count;
        out.push_back({first, last, estimate(list, first, last)});
        size += out.back().bytes;
    }
    size += estimate(firm, steps);
    return out;
}

// Writes `piece` of `list` with `writer` and checks it.
void writePiece(Writer& writer, const std::vector<Record>& list, const Piece& piece) {
    writer.records(list, piece.first, piece.last);
    writer.check();
}

// Each piece of the records is written into its own stretch of `writer`'s
// memory, the first on this thread and each other one on a thread of its own,
// and then moved down to follow the one before it. The stretches hold what
// the plan reckoned each piece needs; a piece that needs more is written into
// memory of its own. So a large business takes one buffer the size of its
// text, and that buffer can be the memory of the last save.
void records(Writer& writer, const std::vector<Record>& list, const std::vector<Piece>& plan) {
    if (plan.size() == 1) {
        writer.records(list, plan[0].first, plan[0].last);
        return;
    }
    std::size_t total = 0;
    for (const Piece& piece : plan) {
        total += piece.bytes;
    }
    char* at = writer.stretch(total);
    // Declared before the futures, so that the threads, which the futures
    // wait for as they leave, are done with the writers before they go.
    std::vector<std::unique_ptr<Writer>> writers;
    writers.reserve(plan.size());
    for (const Piece& piece : plan) {
        writers.push_back(std::make_unique<Writer>(at, at + piece.bytes));
        at += piece.bytes;
    }
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < plan.size(); ++k) {
        try {
            others.push_back(std::async(std::launch::async, writePiece, std::ref(*writers[k]),
                                        std::cref(list), std::cref(plan[k])));
        } catch (const std::system_error&) {
            break; // no thread to be had: the rest is written here
        }
    }
    // Faults are raised in the order of the text: this thread's first, then
    // each other's.
    writer.check();
    writePiece(*writers[0], list, plan[0]);
    for (auto& other : others) {
        other.get();
    }
    for (std::size_t k = 1 + others.size(); k < plan.size(); ++k) {
        writePiece(*writers[k], list, plan[k]);
    }
    // A piece longer than its stretch would be put over the start of the
    // next one; then the pieces still in stretches are first copied out.
    const bool spilled = std::any_of(writers.begin(), writers.end(),
                                     [](const auto& piece) { return !piece->borrowed(); });
    if (spilled) {
        for (auto& piece : writers) {
            piece->own();
        }
    }
    for (const auto& piece : writers) {
        writer.place(piece->text());
    }
}

// A business with its records and `steps` as its checklist.
void write(Writer& writer, const Firm& firm, const std::vector<Step>& steps,
           const std::vector<Piece>& plan) {
    writer.object(firm, [&](auto row) {
        using Kind = typename decltype(row)::kind;
        if constexpr (std::is_same_v<Kind, fields::List<Record>>) {
            writer.put("[");
            records(writer, firm.records, plan);
            writer.put("]");
            return true;
        } else if constexpr (std::is_same_v<Kind, fields::List<Step>>) {
            writer.write(steps, Kind{});
            return true;
        } else {
            return false;
        }
    });
}

} // namespace

std::string encode(const Firm& firm) {
    std::size_t size = 0;
    const std::vector<Piece> layout = plan(firm, firm.steps, size);
    Writer writer(size);
    write(writer, firm, firm.steps, layout);
    return std::move(writer).take();
}

std::string encode(const std::vector<Firm>& firms) {
    std::vector<Part> list;
    list.reserve(firms.size());
    for (const auto& firm : firms) {
        list.push_back({&firm});
    }
    return encode(list);
}

std::string encode(std::span<const Firm* const> firms) {
    std::vector<Part> list;
    list.reserve(firms.size());
    for (const Firm* firm : firms) {
        list.push_back({firm});
    }
    return encode(list);
}

std::string encode(std::span<const Part> firms, std::string buffer) {
    std::size_t size = 2 + firms.size();
    std::vector<std::vector<Piece>> plans;
    plans.reserve(firms.size());
    for (const Part& part : firms) {
        plans.push_back(plan(*part.firm, part.checklist(), size));
    }
    // Memory far larger than this text needs is let go, not kept for it.
    if (buffer.capacity() > 2 * size + keptSlack) {
        buffer = std::string();
    }
    Writer writer(std::move(buffer), size);
    writer.put("[");
    for (std::size_t i = 0; i < firms.size(); ++i) {
        if (i > 0) {
            writer.put(",");
        }
        write(writer, *firms[i].firm, firms[i].checklist(), plans[i]);
    }
    writer.put("]");
    return std::move(writer).take();
}

} // namespace quillbox::codec
