/*
 * Turns JSON text into businesses or a plan. Each decode function has simdjson build a tree, from
 * an adjusted copy of the text where the original will not do, and a Reader then walks that tree
 * by the field tables, choosing a `read` overload by the kind of each row. The tree lives in the
 * parser, so the parser must outlast the walk. A fault leaves by exception, so a half-read value
 * is never returned.
 */
#include "model/codec.h"

#include "model/fields.h"
#include "model/locator.h"
#include "model/messages.h"
#include "model/problem.h"

#include <simdjson.h>

#include <array>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The reader of the stored form.
namespace quillbox::codec {

namespace {

namespace dom = simdjson::dom;
using detail::article;
using detail::inQuotes;

// Parses `json` in place when it has the padding, else from one copy. A
// leading byte-order mark is skipped. When simdjson refuses a text only for
// values of keys the reader ignores, `spare` takes a copy without them, which
// is parsed instead.
dom::element parse(dom::parser& parser, const std::string& json, std::string_view name,
                   detail::Shape shape, std::string& spare) {
    // Kept as an offset rather than cutting the mark off, so that the same `start` also fits the
    // copies parsed below.
    std::size_t start = 0;
    if (json.size() >= 3 && json.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    if (json.size() - start > capacity()) {
        throw DecodeError(inQuotes(name) + " is too large to read.");
    }
    const auto read = [&](const std::string& text, dom::element& root) {
        const char* data = text.data() + start;
        const std::size_t length = text.size() - start;
        // simdjson reads beyond the end of the text, so parsing in place needs spare capacity
        // behind it; otherwise `true` makes the parser copy the bytes first. Both length and
        // capacity shrink by `start`: size 100 and capacity 164 after a mark become 97 and 161,
        // still 64 spare.
        return text.capacity() - text.size() >= padding
                   ? parser
                         .parse(simdjson::padded_string_view(data, length, text.capacity() - start))
                         .get(root)
                   : parser.parse(data, length, true).get(root);
    };
    dom::element root;
    simdjson::error_code error = read(json, root);
    if (error) {
        // Raises the error itself when the fault lies elsewhere, so reaching the next line means
        // there is a copy to try.
        spare = detail::ignoringUnknown(json, start, name, error, shape);
        error = read(spare, root);
        if (error) {
            detail::refuse(spare, start, name, error);
        }
    }
    // simdjson reads "-0" as the integer 0: a double written so is read from
    // a copy that spells it "-0.0", so that it keeps its sign.
    const std::string& parsed = spare.empty() ? json : spare;
    if (detail::mayHoldSignedZero(std::string_view(parsed).substr(start))) {
        // `parsed` may refer to `spare`, so the new text is built apart and moved in only when
        // complete. An empty result means the quick check met no such double, and the tree already
        // read stands.
        std::string zeros = detail::signedZeros(parsed, start, shape);
        if (!zeros.empty()) {
            spare = std::move(zeros);
            // Parsing again reuses the parser's memory and ends the life of the earlier tree, so
            // `root` has to be set anew.
            error = read(spare, root);
            if (error) {
                detail::refuse(spare, start, name, error);
            }
        }
    }
    return root;
}

// The values of one object's keys of T by row; a later duplicate replaces an
// earlier one, as the last key wins.
template <typename T> struct Values {
    std::array<dom::element, fields::count<T>> value{};
    // Tells a missing key from a present one; the element of a missing key refers to no document
    // and must not be asked for its type.
    std::array<bool, fields::count<T>> seen{};

    explicit Values(dom::object object) {
        std::size_t hint = 0;
        for (const auto field : object) {
            // The hint is the row after the last match, the likely place of the next key when keys
            // come in table order. A key outside the table gives no valid row and is passed over,
            // leaving the hint as it was.
            const std::size_t at = fields::find<T>(field.key, hint);
            if (at < fields::count<T>) {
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
        // Unchecked access is allowed here, as in the functions below, because the type was tested
        // just before.
        const dom::array list = root.get_array().value_unsafe();
        std::vector<Firm> out;
        // Only a reservation: simdjson stops counting at 16777215 items, and the vector grows past
        // that if it must.
        out.reserve(list.size());
        const std::string subject = "A business in " + file_;
        for (const dom::element item : list) {
            out.push_back(object<Firm>(item, subject));
        }
        return out;
    }

    Firm one(dom::element root) {
        if (root.type() != dom::element_type::OBJECT) {
            fail(file_ + " is not a JSON object.");
        }
        return object<Firm>(root, "The business in " + file_);
    }

    Plan plan(dom::element root) {
        if (root.type() != dom::element_type::OBJECT) {
            fail(file_ + " is not a JSON object.");
        }
        return object<Plan>(root, file_);
    }

private:
    // One object's values without its type T, so that the `read` overloads need not be templates
    // over it. The three arrays share the row index `k`. Everything is borrowed from the running
    // call of `object` and must not be kept beyond it.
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

    // An object of T, its rows read in their order, so that the first fault
    // raised is that of the first row.
    template <typename T> T object(dom::element item, const std::string& subject) {
        if (item.type() != dom::element_type::OBJECT) {
            fail(subject + " is not a JSON object.");
        }
        const Values<T> f(item.get_object().value_unsafe());
        const Context c{f.value.data(), f.seen.data(), fields::keys<T>.data(), subject};
        // An optional row that is absent keeps the value it has here.
        T out = fields::Table<T>::blank();
        fields::forEach<T>([&](auto row, auto k) {
            using Row = decltype(row);
            auto& member = out.*Row::member;
            // `seen` is tested first, as the element may be unset. An explicit null counts as
            // absent: a required row then fails, an optional one is left alone.
            const bool absent = !c.seen[k] || c.value[k].type() == dom::element_type::NULL_VALUE;
            if constexpr (Row::presence == fields::Presence::required) {
                if (absent) {
                    fail(c.subject + " has no " + inQuotes(c.keys[k]) + ".");
                }
                // The kind object serves only to choose the overload. A list kind leads back into
                // `object` for each item.
                member = read(c, k, typename Row::kind{});
            } else if (!absent) {
                member = read(c, k, typename Row::kind{});
            }
        });
        return out;
    }

    // The view points into the parser's memory, so callers copy or parse it at once.
    static std::string_view view(const Context& c, std::size_t k) {
        const dom::element e = c.value[k];
        if (e.type() != dom::element_type::STRING) {
            wrong(c, k, "not text");
        }
        return e.get_string().value_unsafe();
    }

    static std::string read(const Context& c, std::size_t k, fields::Text) {
        return std::string(view(c, k));
    }

    static Uuid read(const Context& c, std::size_t k, fields::Id) {
        const auto parsed = Uuid::parse(view(c, k));
        if (!parsed) {
            wrong(c, k, "not a valid identifier");
        }
        return *parsed;
    }

    // The kind carries its own parse function. A value that is not text is still a DecodeError;
    // only an unknown word raises the Problem below.
    template <typename Value, auto token, auto parse>
    static Value read(const Context& c, std::size_t k, fields::Token<Value, token, parse>) {
        std::optional<Value> parsed = parse(view(c, k));
        if (!parsed) {
            // A value outside its closed set (a treatment) is what a newer
            // program would write.
            throw Problem(std::string(messages::invalidLibrary));
        }
        return std::move(*parsed);
    }

    // simdjson uses UINT64 only for values above the signed range: 9223372036854775807 is read,
    // while 9223372036854775808 is out of range. 1.0 arrives as a double and is refused as not
    // whole.
    static std::int64_t read(const Context& c, std::size_t k, fields::Integer) {
        const dom::element e = c.value[k];
        switch (e.type()) {
        case dom::element_type::INT64:
            return e.get_int64().value_unsafe();
        case dom::element_type::UINT64:
            wrong(c, k, "out of range");
        default:
            wrong(c, k, "not a whole number");
        }
    }

    // Strict: 0, 1 and "true" are refused.
    static bool read(const Context& c, std::size_t k, fields::Flag) {
        const dom::element e = c.value[k];
        if (e.type() != dom::element_type::BOOL) {
            wrong(c, k, "not true or false");
        }
        return e.get_bool().value_unsafe();
    }

    // A double written without a fraction, such as 5, arrives as an integer and is converted.
    // Beyond 2^53 this may round: 9007199254740993 becomes 9007199254740992.
    static double read(const Context& c, std::size_t k, fields::Number) {
        const dom::element e = c.value[k];
        switch (e.type()) {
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

    template <typename Item>
    std::vector<Item> read(const Context& c, std::size_t k, fields::List<Item>) {
        const dom::element e = c.value[k];
        if (e.type() != dom::element_type::ARRAY) {
            wrong(c, k, "not a list");
        }
        const dom::array list = e.get_array().value_unsafe();
        std::vector<Item> out;
        out.reserve(list.size());
        // `this->` is needed because the new variable hides the member of the same name.
        const std::string& subject = this->subject<Item>();
        for (const dom::element item : list) {
            out.push_back(object<Item>(item, subject));
        }
        return out;
    }

    // The subject of the sentences about an item of a list, made once.
    template <typename Item> const std::string& subject() {
        // Item types other than Record and Step share the last text, so a further list type needs
        // its own branch here and below.
        std::string& made = std::is_same_v<Item, Record> ? records_
                            : std::is_same_v<Item, Step> ? tasks_
                                                         : choices_;
        // Empty means not made yet. The text is built at the first list of its kind and reused for
        // later ones, even in other businesses of the same file.
        if (made.empty()) {
            made = (std::is_same_v<Item, Record> ? "A record in "
                    : std::is_same_v<Item, Step> ? "A task in "
                                                 : "A remembered category in ") +
                   file_;
        }
        return made;
    }

    std::string file_;
    std::string records_;
    std::string tasks_;
    std::string choices_;
};

} // namespace

std::size_t capacity() {
    return simdjson::SIMDJSON_MAXSIZE_BYTES;
}

std::vector<Firm> decodeFirms(const std::string& json, std::string_view name) {
    dom::parser parser;
    std::string spare;
    // The shape must match the Reader method called, since it tells the repairs in `parse` which
    // keys are known at the top of the text.
    return Reader(name).firms(parse(parser, json, name, detail::Shape::firms, spare));
}

Firm decodeFirm(const std::string& json, std::string_view name) {
    dom::parser parser;
    std::string spare;
    return Reader(name).one(parse(parser, json, name, detail::Shape::firm, spare));
}

Plan decodePlan(const std::string& json, std::string_view name) {
    dom::parser parser;
    std::string spare;
    return Reader(name).plan(parse(parser, json, name, detail::Shape::plan, spare));
}

} // namespace quillbox::codec
