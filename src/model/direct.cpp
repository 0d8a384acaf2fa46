#include "model/codec.h"

#include "model/fields.h"

#include <simdjson.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The reader of the index as the writer writes it, straight from simdjson's
// forward parser: no parse tree and no copy of the texts is made, so loading
// holds little more than the text, its structural positions and the
// businesses decoded so far.
namespace quillbox::codec {

namespace {

namespace od = simdjson::ondemand;

// A text this reader does not take: the full reader decides about it.
struct Other {};

[[noreturn]] void other() {
    throw Other{};
}

template <typename T> T take(simdjson::simdjson_result<T> result) {
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS) {
        other();
    }
    return value;
}

// Every key is known and appears once, or the text is left to the full
// reader, which has the rules for the rest (unknown keys may hold anything).
template <typename T> class Keys {
public:
    std::size_t find(od::raw_json_string key) {
        constexpr auto& names = fields::keys<T>;
        constexpr std::size_t n = names.size();
        // Keys come in the written order: the next one is tried first. A key
        // with an escape matches none, as its bytes differ.
        std::size_t at = hint_ < n && key.unsafe_is_equal(names[hint_]) ? hint_ : n;
        for (std::size_t k = 0; at == n && k < n; ++k) {
            if (key.unsafe_is_equal(names[k])) {
                at = k;
            }
        }
        if (at == n || seen_[at]) {
            other();
        }
        seen_[at] = true;
        hint_ = at + 1;
        return at;
    }

    // Whether every required key was seen.
    bool whole() const {
        bool out = true;
        fields::forEach<T>([&](auto row, auto k) {
            out = out && (seen_[k] || decltype(row)::presence != fields::Presence::required);
        });
        return out;
    }

private:
    std::array<bool, fields::count<T>> seen_{};
    std::size_t hint_ = 0;
};

class Direct {
public:
    Direct(const char* start, const std::function<void(std::size_t)>& consumed)
        : start_(start)
        , consumed_(consumed) {}

    std::vector<Firm> firms(od::document& doc) {
        od::array list = take(doc.get_array());
        std::vector<Firm> out;
        for (auto item : list) {
            od::value value = take(item);
            out.push_back(object<Firm>(value));
        }
        // Anything after the list is still in bounds.
        const char* rest = nullptr;
        if (doc.current_location().get(rest) == simdjson::SUCCESS) {
            other();
        }
        return out;
    }

private:
    template <typename T> T object(od::value& item) {
        od::object object = take(item.get_object());
        Keys<T> keys;
        T out = fields::Table<T>::blank();
        for (auto each : object) {
            od::field field = take(std::move(each));
            od::value value = field.value();
            fields::visit<T>(keys.find(field.key()), [&](auto row) {
                using Row = decltype(row);
                auto& member = out.*Row::member;
                if constexpr (Row::presence != fields::Presence::required) {
                    // Null is absent: the member keeps the value of the blank.
                    if (take(value.is_null())) {
                        return;
                    }
                }
                member = read(value, typename Row::kind{});
            });
        }
        if (!keys.whole()) {
            other();
        }
        return out;
    }

    // A text: the bytes between the quotes when it holds no escape (the
    // parser has checked them: UTF-8 and no control character), else as the
    // parser unescapes it.
    static std::string_view view(od::value& value) {
        const std::string_view token = value.raw_json_token();
        if (token.empty() || token.front() != '"') {
            other();
        }
        if (std::memchr(token.data(), '\\', token.size()) == nullptr) {
            const std::size_t end = token.rfind('"');
            if (end == 0) {
                other();
            }
            consume(value);
            return token.substr(1, end - 1);
        }
        return take(value.get_string());
    }

    // Steps past a text whose bytes were read from its token. A text left
    // unread would be skipped by the parser, which takes a text followed by
    // a colon for a key and skips on past it: "a":"b":"c",… would read.
    static void consume(od::value& value) {
        od::raw_json_string text;
        if (value.get_raw_json_string().get(text) != simdjson::SUCCESS) {
            other();
        }
    }

    static std::string read(od::value& value, fields::Text) { return std::string(view(value)); }

    template <typename Value, auto token, auto parse>
    static Value read(od::value& value, fields::Token<Value, token, parse>) {
        std::optional<Value> parsed = parse(view(value));
        if (!parsed) {
            other();
        }
        return std::move(*parsed);
    }

    static Uuid read(od::value& value, fields::Id) {
        const std::string_view token = value.raw_json_token();
        const std::size_t end = token.rfind('"');
        if (token.empty() || token.front() != '"' || end == 0 ||
            std::memchr(token.data(), '\\', end) != nullptr) {
            other();
        }
        const auto parsed = Uuid::parse(token.substr(1, end - 1));
        if (!parsed) {
            other();
        }
        consume(value);
        return *parsed;
    }

    // Types as the full reader classifies them: a whole number within 64
    // signed bits.
    static std::int64_t read(od::value& value, fields::Integer) {
        const od::number number = take(value.get_number());
        if (number.get_number_type() != od::number_type::signed_integer) {
            other();
        }
        return number.get_int64();
    }

    static bool read(od::value& value, fields::Flag) { return take(value.get_bool()); }

    // Each type is read by its own call: the parser's get_number() reads a
    // fraction after more than nineteen digits as 0, and get_double() takes a
    // whole number beyond 64 bits, which the full reader refuses.
    static double read(od::value& value, fields::Number) {
        switch (take(value.get_number_type())) {
        case od::number_type::floating_point_number:
            return take(value.get_double());
        case od::number_type::signed_integer: {
            const bool negative = value.raw_json_token().starts_with('-');
            // "-0" is a whole number to the parser; as a double it keeps its
            // sign, so that it is written back as it was read.
            const std::int64_t whole = take(value.get_int64());
            return whole == 0 && negative ? -0.0 : static_cast<double>(whole);
        }
        case od::number_type::unsigned_integer:
            return static_cast<double>(take(value.get_uint64()));
        }
        other();
    }

    template <typename Item> std::vector<Item> read(od::value& value, fields::List<Item>) {
        od::array list = take(value.get_array());
        std::vector<Item> out;
        if constexpr (std::is_same_v<Item, Record>) {
            // Records make most of an index: one count of them saves the
            // copies of a growing list.
            out.reserve(take(list.count_elements()));
        }
        for (auto each : list) {
            od::value item = take(each);
            passed(item);
            out.push_back(object<Item>(item));
        }
        return out;
    }

    // Tells the caller, about once a mebibyte, how far the reader has come.
    void passed(od::value& value) {
        if (!consumed_) {
            return;
        }
        const auto at = static_cast<std::size_t>(value.raw_json_token().data() - start_);
        if (at - told_ >= step_) {
            told_ = at;
            consumed_(at);
        }
    }

    static constexpr std::size_t step_ = std::size_t{1} << 20;
    const char* start_;
    const std::function<void(std::size_t)>& consumed_;
    std::size_t told_ = 0;
};

} // namespace

std::optional<std::vector<Firm>> decodeWritten(const std::string& json,
                                               const std::function<void(std::size_t)>& consumed) {
    std::size_t start = 0;
    if (json.size() >= 3 && json.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    if (json.capacity() - json.size() < padding || json.size() - start > capacity()) {
        return std::nullopt;
    }
    try {
        od::parser parser;
        od::document doc;
        const char* data = json.data() + start;
        if (parser
                .iterate(simdjson::padded_string_view(data, json.size() - start,
                                                      json.capacity() - start))
                .get(doc) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        return Direct(json.data(), consumed).firms(doc);
    } catch (const Other&) {
        return std::nullopt;
    }
}

} // namespace quillbox::codec
