#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The markup layer of OFX files: the header that names the syntax and the
// character set, and the tags and texts of the body, read in one pass over
// bytes held by the caller. Nothing is expanded and nothing is opened.
namespace quillbox::bank::ofx {

// OFX 1.x bodies are SGML, whose leaf elements may lack closing tags; OFX 2.x
// bodies are XML, where every element closes.
enum class Syntax { sgml, xml };

// Text in the character set a file declares, converted to UTF-8; a byte that
// is invalid in it, or that it leaves undefined, becomes U+FFFD.
class Charset final {
public:
    // The OFX 1.x names (USASCII, 1252, ISO-8859-1, NONE, UTF-8) and any
    // single-byte, ASCII-compatible charset ICU knows by `name`; none for
    // anything else.
    static std::optional<Charset> named(std::string_view name);
    static Charset utf8();

    // Appends `bytes` as UTF-8 to `out`.
    void decode(std::string_view bytes, std::string& out) const;

    Charset(Charset&&) noexcept;
    Charset& operator=(Charset&&) noexcept;
    ~Charset();

private:
    enum class Kind { utf8, ascii, latin1, cp1252, icu };
    struct Converter;
    explicit Charset(Kind kind);

    Kind kind_;
    std::unique_ptr<Converter> converter_;
};

// What the bytes before the first element say.
struct Head {
    Syntax syntax = Syntax::sgml;
    Charset charset = Charset::utf8();
    std::string_view body; // from the first '<' of the markup
};

// Reads the OFX 1.x header block (OFXHEADER:100 and its KEY:VALUE lines), an
// XML declaration with its encoding, or neither (a bare <OFX> element, read as
// SGML in UTF-8). None when the bytes start with none of these, or when they
// name a character set that Charset::named does not know (`unknownCharset`
// is then set).
std::optional<Head> head(std::string_view bytes, bool& unknownCharset);

struct Token {
    enum class Kind {
        open,        // <NAME ...>
        empty,       // <NAME ... />
        close,       // </NAME>
        text,        // characters between tags, references not yet decoded
        cdata,       // the inside of <![CDATA[ ... ]]>, taken as it is
        end,         // the body ended between tokens
        truncated,   // the body ended inside a tag, comment or section
        broken,      // markup that is neither SGML nor XML
        declaration, // <!DOCTYPE ...>, <!ENTITY ...> or another declaration
    };
    Kind kind = Kind::end;
    std::string_view name; // for open, empty and close, as written
    std::string_view text; // for text and cdata
};

// The tokens of a body in order. Comments and processing instructions are
// passed over. In SGML a '<' that starts no tag is text, as SGML reads it.
class Markup final {
public:
    Markup(std::string_view body, Syntax syntax)
        : body_(body)
        , syntax_(syntax) {}
    Token next();

private:
    Token tag();
    std::string_view body_;
    std::size_t at_ = 0;
    Syntax syntax_;
};

// Appends `text` with its character references decoded: the five predefined
// XML entities (&amp; &lt; &gt; &quot; &apos;) and &#N; / &#xH;. A reference
// to any other entity, and a number that is no Unicode scalar value (zero,
// a surrogate, past U+10FFFF) or that lacks its ';', become U+FFFD; an '&'
// that starts no reference stays as it is.
void decodeReferences(std::string_view text, std::string& out);

} // namespace quillbox::bank::ofx
