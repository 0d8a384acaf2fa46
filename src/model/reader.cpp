#include "model/codec.h"

#include "model/locator.h"
#include "model/messages.h"
#include "model/problem.h"

#include <simdjson.h>

#include <array>
#include <string>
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
    std::size_t start = 0;
    if (json.size() >= 3 && json.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    const std::size_t length = json.size() - start;
    if (length > capacity()) {
        throw DecodeError(inQuotes(name) + " is too large to read.");
    }
    const auto read = [&](const std::string& text, dom::element& root) {
        const char* data = text.data() + start;
        return text.capacity() - text.size() >= padding
                   ? parser
                         .parse(simdjson::padded_string_view(data, length, text.capacity() - start))
                         .get(root)
                   : parser.parse(data, length, true).get(root);
    };
    dom::element root;
    simdjson::error_code error = read(json, root);
    if (error) {
        spare = detail::ignoringUnknown(json, start, name, error, shape);
        error = read(spare, root);
        if (error) {
            detail::refuse(spare, start, name, error);
        }
    }
    return root;
}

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
        const auto& keys = detail::planKeys;
        const Fields<keys.size()> f(root.get_object().value_unsafe(), keys);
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

    // A record's treatment is one of a closed set, which is all a Record can
    // hold: another text is refused with the sentence of an invalid record.
    static Mode mode(const Context& c, std::size_t k) {
        const std::optional<Mode> known = fromToken<Mode>(view(c, k));
        if (!known) {
            throw Problem(std::string(messages::invalidLibrary));
        }
        return *known;
    }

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
        const auto& keys = detail::firmKeys;
        const Fields<keys.size()> f(item.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), subject};
        Firm firm;
        firm.id = id(c, 0);
        firm.name = text(c, 1);
        firm.structure = StructureTerm::fromToken(view(c, 2));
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
        const auto& keys = detail::recordKeys;
        const Fields<keys.size()> f(item.get_object().value_unsafe(), keys);
        const Context c{f.value.data(), f.seen.data(), keys.data(), subject};
        // Every field is set here, so the default id is never drawn.
        return Record{.id = id(c, 0),
                      .title = text(c, 1),
                      .category = CategoryTerm::fromToken(view(c, 2)),
                      .year = integer(c, 3),
                      .note = text(c, 4),
                      .mode = mode(c, 5),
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
        const auto& keys = detail::stepKeys;
        const Fields<keys.size()> f(item.get_object().value_unsafe(), keys);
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

std::vector<Firm> decodeFirms(const std::string& json, std::string_view name) {
    dom::parser parser;
    std::string spare;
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
