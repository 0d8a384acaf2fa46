/*
 * Recognizes the opening of an OFX document, settles its character set and splits what follows
 * into tokens. `head` tells a KEY:VALUE header, an XML declaration and bare markup apart and gives
 * back the body with its `Charset`. `Markup::next` then cuts that body into tags and text, moving
 * `at_` forward only past what it has fully read. Token text is still raw: `Charset::decode` has
 * to make it UTF-8 before `decodeReferences` resolves its references, since the latter writes
 * UTF-8 among bytes it copies unchanged.
 */
#include "exchange/ofx_markup.h"

#include "model/text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quillbox::bank::ofx {

namespace {

// U+FFFD in UTF-8, the same character `toReplacement` writes as UTF-16, so a loss looks alike
// whether ICU or the code here decodes.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Spelled out instead of using isspace, which depends on the locale and is undefined for negative
// char values such as bytes from 0x80 up.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A colon counts, so a prefixed name is read as one name. Bytes from 0x80 up do not.
// `Markup::next` also relies on this test to tell a tag from a stray '<'.
bool nameStart(char c) {
    return letter(c) || c == '_' || c == ':';
}

bool nameChar(char c) {
    return nameStart(c) || digit(c) || c == '.' || c == '-';
}

// Changes ASCII letters only, so keys and charset names compare the same in every locale.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameNoCase(text.substr(0, prefix.size()), prefix);
}

// Expects a Unicode scalar value and does not check for surrogates or values past 0x10FFFF;
// `decodeReferences` tests for them before it calls. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 from 0x80 to 0x9F; zero where it defines no character.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ICU's own substitute writes U+001A for some single-byte charsets; every
// invalid or unassigned byte becomes U+FFFD here instead.
void toReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                   UConverterCallbackReason reason, UErrorCode* error) {
    // Reasons up to UCNV_IRREGULAR report bytes that did not convert. The later ones announce a
    // reset, close or clone of the converter, where nothing may be written.
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    *error = U_ZERO_ERROR;
    // With the error cleared, conversion goes on after the bad byte; left set, it would end the
    // conversion there.
    const UChar fffd = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &fffd, 1, 0, error);
}

} // namespace

// Owns one ICU converter and closes it. `cnv` stays null until `Charset::named` opens it, and
// after a failed open.
struct Charset::Converter {
    UConverter* cnv = nullptr;
    ~Converter() {
        if (cnv) {
            ucnv_close(cnv);
        }
    }
};

Charset::Charset(Kind kind)
    : kind_(kind) {}
// The moves and the destructor are defaulted after `Converter` is defined, because deleting an
// owned `Converter` needs the complete type.
Charset::Charset(Charset&&) noexcept = default;
Charset& Charset::operator=(Charset&&) noexcept = default;
Charset::~Charset() = default;

Charset Charset::utf8() {
    return Charset(Kind::utf8);
}

// Tries the built-in names first, without regard to case, then asks ICU. An ICU charset is
// accepted only if it uses single bytes and agrees with ASCII below 0x80; anything else gives an
// empty result, which `head` reports as an unknown charset.
std::optional<Charset> Charset::named(std::string_view name) {
    for (const std::string_view n : {"UTF-8", "UTF8", "UNICODE"}) {
        if (sameNoCase(name, n)) {
            return Charset(Kind::utf8);
        }
    }
    // "NONE" means plain ASCII here, so each byte from 0x80 up decodes to U+FFFD instead of being
    // guessed at.
    for (const std::string_view n : {"USASCII", "US-ASCII", "ASCII", "NONE"}) {
        if (sameNoCase(name, n)) {
            return Charset(Kind::ascii);
        }
    }
    for (const std::string_view n : {"ISO-8859-1", "ISO8859-1", "LATIN1"}) {
        if (sameNoCase(name, n)) {
            return Charset(Kind::latin1);
        }
    }
    for (const std::string_view n : {"1252", "WINDOWS-1252", "CP1252"}) {
        if (sameNoCase(name, n)) {
            return Charset(Kind::cp1252);
        }
    }
    // ICU reads a comma in a converter name as the start of options, and this test keeps commas
    // out. It also rejects NUL bytes, so `c_str()` below passes the whole name.
    if (name.empty() || name.size() > 64 ||
        std::any_of(name.begin(), name.end(), [](char c) { return !nameChar(c); })) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto converter = std::make_unique<Converter>();
    converter->cnv = ucnv_open(std::string(name).c_str(), &status);
    // A multi-byte charset could hold the value of an ASCII character inside another character,
    // and the tokenizer, which looks at single bytes, would take it for markup.
    if (U_FAILURE(status) || !converter->cnv || ucnv_getMaxCharSize(converter->cnv) != 1) {
        return std::nullopt;
    }
    // The markup is read as ASCII bytes, so the charset must agree with
    // ASCII on every byte below 0x80.
    char ascii[128];
    UChar wide[128];
    for (int i = 0; i < 128; ++i) {
        ascii[i] = static_cast<char>(i);
    }
    // All 128 places are filled, leaving none for a terminating NUL. ICU reports that as a
    // warning, which U_FAILURE does not count as an error.
    const int32_t length = ucnv_toUChars(converter->cnv, wide, 128, ascii, 128, &status);
    if (U_FAILURE(status) || length != 128) {
        return std::nullopt;
    }
    // An EBCDIC charset is single-byte too but fails here: its '<' is 0x4C, which is 'L' in ASCII.
    for (int i = 0; i < 128; ++i) {
        if (wide[i] != i) {
            return std::nullopt;
        }
    }
    ucnv_reset(converter->cnv);
    ucnv_setToUCallBack(converter->cnv, toReplacement, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    Charset charset(Kind::icu);
    charset.converter_ = std::move(converter);
    return charset;
}

// Appends to `out` without clearing it. The ICU kind changes its converter although the method is
// const, so one `Charset` must not decode in two threads at once.
void Charset::decode(std::string_view bytes, std::string& out) const {
    switch (kind_) {
    case Kind::utf8:
        out += text::toValidUtf8(bytes);
        return;
    case Kind::icu: {
        UErrorCode status = U_ZERO_ERROR;
        // Each call stands alone: no state carries over from the text decoded before.
        ucnv_reset(converter_->cnv);
        icu::UnicodeString wide(bytes.data(), static_cast<int32_t>(bytes.size()), converter_->cnv,
                                status);
        if (U_FAILURE(status)) {
            // Only a failure to allocate gets here.
            throw std::bad_alloc();
        }
        wide.toUTF8String(out);
        return;
    }
    case Kind::ascii:
    case Kind::latin1:
    case Kind::cp1252:
        break;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        // Bytes below 0x80 are the same in all three remaining charsets and in UTF-8, so a whole
        // run is copied at once.
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
        }
        out.append(bytes, start, i - start);
        if (i == bytes.size()) {
            break;
        }
        const auto b = static_cast<unsigned char>(bytes[i++]);
        if (kind_ == Kind::ascii) {
            out += replacement;
        } else if (kind_ == Kind::cp1252 && b < 0xA0) {
            // The index stays within 0 to 31 because b is 0x80 to 0x9F here. Byte 0x85 reads entry
            // 5, U+2026.
            const char16_t wide = cp1252High[b - 0x80];
            if (wide == 0) {
                out += replacement;
            } else {
                appendUtf8(wide, out);
            }
        } else {
            // For Latin-1, and for Windows-1252 from 0xA0 up, the byte is the code point: 0xE9 is
            // U+00E9 and is written as C3 A9.
            appendUtf8(b, out);
        }
    }
}

namespace {

// The value of KEY:VALUE in an OFX 1.x header, keys matched without case;
// the header may hold its pairs on lines or on one line.
std::string_view headerValue(std::string_view header, std::string_view key) {
    // Reads a word up to a blank or colon, then, after a colon, a value up to the next blank. In
    // "ENCODING:USASCII CHARSET:1252" the key CHARSET passes over the first pair and yields
    // "1252". The first matching key wins; without one the result is empty.
    std::size_t i = 0;
    while (i < header.size()) {
        while (i < header.size() && blank(header[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < header.size() && !blank(header[i]) && header[i] != ':') {
            ++i;
        }
        const std::string_view word = header.substr(start, i - start);
        if (i < header.size() && header[i] == ':') {
            ++i;
            // Line ends are not skipped, so a key with nothing after it on its line has an empty
            // value and does not take the next line's pair.
            while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) {
                ++i;
            }
            const std::size_t valueStart = i;
            while (i < header.size() && !blank(header[i])) {
                ++i;
            }
            if (sameNoCase(word, key)) {
                return header.substr(valueStart, i - valueStart);
            }
        } else if (start == i) {
            // Reached only when trailing blanks ran to the end of the header; the step makes the
            // loop finish.
            ++i;
        }
    }
    return {};
}

// The encoding="..." pseudo-attribute of an XML declaration; empty when the
// declaration names none.
std::string_view xmlEncoding(std::string_view declaration) {
    std::size_t i = 0;
    // An occurrence of the word that is not followed by '=' and a quote is passed over and the
    // search goes on behind it.
    while ((i = declaration.find("encoding", i)) != std::string_view::npos) {
        i += 8;
        std::size_t j = i;
        while (j < declaration.size() && blank(declaration[j])) {
            ++j;
        }
        if (j >= declaration.size() || declaration[j] != '=') {
            continue;
        }
        ++j;
        while (j < declaration.size() && blank(declaration[j])) {
            ++j;
        }
        if (j >= declaration.size() || (declaration[j] != '"' && declaration[j] != '\'')) {
            continue;
        }
        const char quote = declaration[j];
        const std::size_t end = declaration.find(quote, j + 1);
        if (end == std::string_view::npos) {
            // A value whose quote never closes counts as no encoding at all.
            return {};
        }
        return declaration.substr(j + 1, end - j - 1);
    }
    return {};
}

} // namespace

// An empty result has two meanings. With `unknownCharset` set, the opening was recognized but its
// charset cannot be decoded; with it clear, the bytes do not start like OFX or the opening is
// incomplete.
std::optional<Head> head(std::string_view bytes, bool& unknownCharset) {
    unknownCharset = false;
    // The byte-order mark is only skipped. The charset still comes from the header or the
    // declaration.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::size_t start = 0;
    while (start < bytes.size() && blank(bytes[start])) {
        ++start;
    }
    bytes.remove_prefix(start);
    Head result;
    if (startsNoCase(bytes, "OFXHEADER")) {
        // The header has no end mark of its own, so it runs up to the first '<'.
        const std::size_t body = bytes.find('<');
        if (body == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view header = bytes.substr(0, body);
        const std::string_view encoding = headerValue(header, "ENCODING");
        const std::string_view charset = headerValue(header, "CHARSET");
        // ENCODING:UTF-8 makes CHARSET moot; under USASCII the charset
        // names the 8-bit table.
        std::optional<Charset> chosen;
        if (sameNoCase(encoding, "UTF-8") || sameNoCase(encoding, "UNICODE")) {
            chosen = Charset::utf8();
        } else if (encoding.empty() || sameNoCase(encoding, "USASCII")) {
            // A missing CHARSET reads as "NONE", hence ASCII. An ENCODING other than those tested
            // here leaves `chosen` empty, whatever CHARSET says.
            chosen = Charset::named(charset.empty() ? std::string_view("NONE") : charset);
        }
        if (!chosen) {
            unknownCharset = true;
            return std::nullopt;
        }
        result.charset = std::move(*chosen);
        result.body = bytes.substr(body);
        return result;
    }
    // The sixth byte is tested so that another instruction, such as "<?xml-stylesheet", is not
    // taken for the declaration; it falls through to the bare markup case, and `Markup::next`
    // skips it.
    if (bytes.substr(0, 5) == "<?xml" && bytes.size() > 5 && (blank(bytes[5]) || bytes[5] == '?')) {
        const std::size_t end = bytes.find("?>");
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view encoding = xmlEncoding(bytes.substr(0, end));
        if (!encoding.empty()) {
            auto chosen = Charset::named(encoding);
            if (!chosen) {
                unknownCharset = true;
                return std::nullopt;
            }
            result.charset = std::move(*chosen);
        }
        result.syntax = Syntax::xml;
        result.body = bytes.substr(end + 2);
        return result;
    }
    if (bytes.substr(0, 1) == "<") {
        result.body = bytes;
        return result;
    }
    return std::nullopt;
}

// Passes over processing instructions and comments and returns the next token. The kinds `end`,
// `truncated`, `broken` and `declaration` leave `at_` where it is, so a further call returns the
// same token again; a caller has to stop on them.
Token Markup::next() {
    for (;;) {
        if (at_ >= body_.size()) {
            return {Token::Kind::end, {}, {}};
        }
        if (body_[at_] != '<') {
            const std::size_t start = at_;
            for (;;) {
                // In SGML the text "a < b<C>" gives one token "a < b": the first '<' is followed
                // by a space, so the search resumes behind it while `start` stays. In XML the
                // token would end before that '<'.
                const std::size_t lt = body_.find('<', at_);
                if (lt == std::string_view::npos) {
                    at_ = body_.size();
                    break;
                }
                // SGML reads a '<' that starts no markup as a character.
                const char after = lt + 1 < body_.size() ? body_[lt + 1] : '\0';
                if (syntax_ == Syntax::sgml && lt + 1 < body_.size() && !nameStart(after) &&
                    after != '/' && after != '!' && after != '?') {
                    at_ = lt + 1;
                    continue;
                }
                at_ = lt;
                break;
            }
            return {Token::Kind::text, {}, body_.substr(start, at_ - start)};
        }
        const std::string_view rest = body_.substr(at_);
        if (rest.substr(0, 2) == "<?") {
            // The search starts behind the opener so that the '?' of "<?>" cannot serve for both
            // ends. The comment search below starts at 4 for the same reason.
            const std::size_t end = rest.find("?>", 2);
            if (end == std::string_view::npos) {
                return {Token::Kind::truncated, {}, {}};
            }
            at_ += end + 2;
            continue;
        }
        if (rest.substr(0, 4) == "<!--") {
            const std::size_t end = rest.find("-->", 4);
            if (end == std::string_view::npos) {
                return {Token::Kind::truncated, {}, {}};
            }
            at_ += end + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            const std::size_t end = rest.find("]]>", 9);
            if (end == std::string_view::npos) {
                return {Token::Kind::truncated, {}, {}};
            }
            at_ += end + 3;
            // CDATA has its own kind because an '&' inside it is a plain character, and its text
            // must not go through `decodeReferences`.
            return {Token::Kind::cdata, {}, rest.substr(9, end - 9)};
        }
        // `rest` reaches to the end of the body, so a body that stops at "<!-" or "<![CD" is cut
        // off. This has to come before the "<!" test, which would call it a declaration.
        for (const std::string_view opener : {"<!--", "<![CDATA["}) {
            if (rest.size() < opener.size() && opener.substr(0, rest.size()) == rest) {
                return {Token::Kind::truncated, {}, {}};
            }
        }
        if (rest.substr(0, 2) == "<!") {
            return {Token::Kind::declaration, {}, {}};
        }
        return tag();
    }
}

// Works on a local index and moves `at_` only once the closing '>' is found. A tag that runs into
// the end of the body is `truncated`; one with a wrong character is `broken`.
Token Markup::tag() {
    const std::size_t size = body_.size();
    std::size_t i = at_ + 1;
    const bool closing = i < size && body_[i] == '/';
    if (closing) {
        ++i;
    }
    if (i >= size) {
        return {Token::Kind::truncated, {}, {}};
    }
    if (!nameStart(body_[i])) {
        return {Token::Kind::broken, {}, {}};
    }
    const std::size_t nameAt = i;
    while (i < size && nameChar(body_[i])) {
        ++i;
    }
    const std::string_view name = body_.substr(nameAt, i - nameAt);
    for (;;) {
        while (i < size && blank(body_[i])) {
            ++i;
        }
        if (i >= size) {
            return {Token::Kind::truncated, {}, {}};
        }
        const char c = body_[i];
        if (c == '>') {
            at_ = i + 1;
            return {closing ? Token::Kind::close : Token::Kind::open, name, {}};
        }
        if (c == '/' && !closing) {
            if (i + 1 >= size) {
                return {Token::Kind::truncated, {}, {}};
            }
            if (body_[i + 1] != '>') {
                return {Token::Kind::broken, {}, {}};
            }
            at_ = i + 2;
            return {Token::Kind::empty, name, {}};
        }
        // An attribute: OFX defines none, so its value is passed over.
        if (closing || !nameStart(c)) {
            // A closing tag may hold only blanks between its name and '>'.
            return {Token::Kind::broken, {}, {}};
        }
        while (i < size && nameChar(body_[i])) {
            ++i;
        }
        while (i < size && blank(body_[i])) {
            ++i;
        }
        if (i >= size) {
            return {Token::Kind::truncated, {}, {}};
        }
        if (body_[i] != '=') {
            return {Token::Kind::broken, {}, {}};
        }
        ++i;
        while (i < size && blank(body_[i])) {
            ++i;
        }
        if (i >= size) {
            return {Token::Kind::truncated, {}, {}};
        }
        if (body_[i] != '"' && body_[i] != '\'') {
            return {Token::Kind::broken, {}, {}};
        }
        // Jumping to the matching quote lets a value contain '>' or '/' without ending the tag.
        const std::size_t end = body_.find(body_[i], i + 1);
        if (end == std::string_view::npos) {
            return {Token::Kind::truncated, {}, {}};
        }
        i = end + 1;
    }
}

// Appends `text` to `out` in a single pass and never rereads what it wrote, so "&amp;lt;" becomes
// "&lt;" and not "<".
void decodeReferences(std::string_view text, std::string& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text, i);
            return;
        }
        out.append(text, i, amp - i);
        std::size_t j = amp + 1;
        if (j < text.size() && text[j] == '#') {
            ++j;
            const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
            if (hex) {
                ++j;
            }
            const std::size_t digitsAt = j;
            std::uint32_t value = 0;
            bool tooLarge = false;
            while (j < text.size() &&
                   (digit(text[j]) || (hex && ((text[j] >= 'a' && text[j] <= 'f') ||
                                               (text[j] >= 'A' && text[j] <= 'F'))))) {
                const char c = text[j];
                const std::uint32_t d = digit(c)                 ? std::uint32_t(c - '0')
                                        : (c >= 'a' && c <= 'f') ? std::uint32_t(c - 'a' + 10)
                                                                 : std::uint32_t(c - 'A' + 10);
                // Before this step `value` is at most 0x110000, and 16 times that plus 15 still
                // fits in 32 bits. However many digits follow, `tooLarge` stays set.
                value = value * (hex ? 16 : 10) + d;
                if (value > 0x10FFFF) {
                    tooLarge = true;
                    value = 0x110000; // stays out of range without overflowing
                }
                ++j;
            }
            const bool closed = j < text.size() && text[j] == ';';
            if (closed) {
                ++j;
            }
            // Zero, surrogates and values past 0x10FFFF are not characters that may be written.
            const bool scalar = !tooLarge && value != 0 && value <= 0x10FFFF &&
                                !(value >= 0xD800 && value <= 0xDFFF);
            // When closed, j - 1 is the place of the ';', so the comparison asks for at least one
            // digit: "&#;" becomes U+FFFD.
            if (closed && j - 1 > digitsAt && scalar) {
                appendUtf8(value, out);
            } else {
                out += replacement;
            }
            // What was read is consumed even when malformed: "&#12x" gives U+FFFD followed by "x".
            i = j;
            continue;
        }
        std::size_t k = j;
        while (k < text.size() && (letter(text[k]) || digit(text[k]))) {
            ++k;
        }
        if (k == j || !letter(text[j]) || k >= text.size() || text[k] != ';') {
            // No reference: an '&' standing for itself, as in "AT&T".
            out += '&';
            // Only the '&' is consumed, so a reference soon after it is still found: "&a&lt;"
            // gives "&a<".
            i = j;
            continue;
        }
        // Names are compared with case, as in XML, so "&AMP;" is an unknown entity.
        const std::string_view entity = text.substr(j, k - j);
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else {
            out += replacement; // entities are never defined or expanded here
        }
        i = k + 1;
    }
}

} // namespace quillbox::bank::ofx
