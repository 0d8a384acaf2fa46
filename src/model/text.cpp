#include "model/text.h"

#include <simdjson.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace quillbox::text {

namespace {

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Calls `visit(c, start, end)` for every code point; ill-formed bytes give a
// negative c. Stops when visit returns false.
template <typename Visit> void each(std::string_view text, Visit visit) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (!visit(c, start, i)) {
            return;
        }
    }
}

// Whether every byte is printable ASCII (0x20 to 0x7E), eight bytes at a time.
// In each byte, t is its low seven bits: t + 0x60 carries into the high bit
// exactly when t >= 0x20, t + 0x01 exactly when t is 0x7F, and no sum reaches
// the next byte. A printable byte has the first carry, not the second, and no
// high bit of its own.
bool printable(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = ones * 0x80;
    std::uint64_t good = highs;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t t = word & ~highs;
        good &= (t + ones * 0x60) & ~(t + ones) & ~word;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return good == highs;
}

bool space(UChar32 c) {
    return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

// One character break iterator per thread, reused: creating one costs far
// more than a short text's count.
icu::BreakIterator* characters() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

} // namespace

std::string trim(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (!space(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t before = end;
        UChar32 c;
        U8_PREV(s, begin, before, c);
        if (!space(c)) {
            break;
        }
        end = before;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::size_t graphemes(std::string_view text) {
    if (printable(text)) {
        // Without control characters every ASCII byte is a cluster.
        return text.size();
    }
    if (ascii(text)) {
        // In ASCII only CR LF joins two characters into one.
        std::size_t count = text.size();
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i - 1] == '\r' && text[i] == '\n') {
                --count;
            }
        }
        return count;
    }
    icu::BreakIterator* iterator = characters();
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (iterator == nullptr || U_FAILURE(status)) {
        utext_close(ut);
        // Without ICU's rules, count code points: never fewer than the clusters.
        std::size_t count = 0;
        each(text, [&](UChar32, int32_t, int32_t) { return ++count, true; });
        return count;
    }
    iterator->setText(ut, status);
    std::size_t count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    // The iterator keeps its own copy of the UText, so ours can go.
    utext_close(ut);
    return count;
}

bool hasControlOrFormat(std::string_view text) {
    bool found = false;
    each(text, [&](UChar32 c, int32_t, int32_t) {
        if (c >= 0) {
            const auto type = u_charType(c);
            found = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
        }
        return !found;
    });
    return found;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    if (ascii(a) && ascii(b)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return false;
    }
    const icu::UnicodeString left = nfc->normalize(unicode(a), status);
    const icu::UnicodeString right = nfc->normalize(unicode(b), status);
    return U_SUCCESS(status) && left == right;
}

std::string fold(std::string_view text) {
    if (ascii(text)) {
        return lowerAscii(text);
    }
    return utf8(unicode(text).foldCase(U_FOLD_CASE_DEFAULT));
}

bool validUtf8(std::string_view text) {
    return simdjson::validate_utf8(text.data(), text.size());
}

std::string toValidUtf8(std::string_view bytes) {
    if (validUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() + 8);
    // U8_NEXT consumes one maximal ill-formed subpart at a time, so each gets
    // one U+FFFD, as Unicode recommends.
    each(bytes, [&](UChar32 c, int32_t start, int32_t end) {
        if (c < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(end - start)));
        }
        return true;
    });
    return out;
}

std::string lower(std::string_view text) {
    if (ascii(text)) {
        return lowerAscii(text);
    }
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lowerAscii(c);
    }
    return out;
}

std::string_view extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    return name.substr(dot + 1);
}

std::string_view stem(std::string_view name) {
    const std::string_view tail = extension(name);
    if (tail.empty()) {
        return name;
    }
    return name.substr(0, name.size() - tail.size() - 1);
}

} // namespace quillbox::text
