#include "model/codec.h"

#include "model/locator.h"

#include <simdjson.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

// The reader of the index as the writer writes it, straight from simdjson's
// forward parser: no parse tree and no copy of the texts is made, so loading
// holds little more than the text, its structural positions and the
// businesses decoded so far.
namespace quillbox::codec {

namespace {

namespace od = simdjson::ondemand;
using detail::firmKeys;
using detail::recordKeys;
using detail::stepKeys;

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
template <std::size_t N> class Keys {
public:
    explicit Keys(const std::array<std::string_view, N>& names)
        : names_(names) {}

    std::size_t find(od::raw_json_string key) {
        std::size_t at = hint_ < N && key.unsafe_is_equal(names_[hint_]) ? hint_ : N;
        for (std::size_t k = 0; at == N && k < N; ++k) {
            if (key.unsafe_is_equal(names_[k])) {
                at = k;
            }
        }
        if (at == N || seen_[at]) {
            other();
        }
        seen_[at] = true;
        hint_ = at + 1;
        return at;
    }

    // Whether every key but the optional one at `optional` (N: none) was seen.
    bool whole(std::size_t optional = N) const {
        for (std::size_t k = 0; k < N; ++k) {
            if (!seen_[k] && k != optional) {
                return false;
            }
        }
        return true;
    }

private:
    const std::array<std::string_view, N>& names_;
    std::array<bool, N> seen_{};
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
            out.push_back(firm(value));
        }
        // Anything after the list is still in bounds.
        const char* rest = nullptr;
        if (doc.current_location().get(rest) == simdjson::SUCCESS) {
            other();
        }
        return out;
    }

private:
    // A text: the bytes between the quotes when it holds no escape (the
    // parser has checked them: UTF-8 and no control character), else as the
    // parser unescapes it.
    static std::string text(od::value& value) {
        const std::string_view token = value.raw_json_token();
        if (token.empty() || token.front() != '"') {
            other();
        }
        if (std::memchr(token.data(), '\\', token.size()) == nullptr) {
            const std::size_t end = token.rfind('"');
            if (end == 0) {
                other();
            }
            // The value is read; skipping it costs nothing more.
            return std::string(token.substr(1, end - 1));
        }
        return std::string(take(value.get_string()));
    }

    static Uuid id(od::value& value) {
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
        return *parsed;
    }

    // Types as the full reader classifies them: a whole number within 64
    // signed bits.
    static std::int64_t integer(od::value& value) {
        const od::number number = take(value.get_number());
        if (number.get_number_type() != od::number_type::signed_integer) {
            other();
        }
        return number.get_int64();
    }

    static bool flag(od::value& value) { return take(value.get_bool()); }

    static std::optional<Instant> instant(od::value& value) {
        if (take(value.is_null())) {
            return std::nullopt;
        }
        const od::number number = take(value.get_number());
        switch (number.get_number_type()) {
        case od::number_type::floating_point_number:
            return number.get_double();
        case od::number_type::signed_integer:
            return static_cast<double>(number.get_int64());
        case od::number_type::unsigned_integer:
            return static_cast<double>(number.get_uint64());
        }
        other();
    }

    Firm firm(od::value& item) {
        od::object object = take(item.get_object());
        Keys<firmKeys.size()> keys(firmKeys);
        Firm firm;
        for (auto each : object) {
            od::field field = take(std::move(each));
            od::value value = field.value();
            switch (keys.find(field.key())) {
            case 0:
                firm.id = id(value);
                break;
            case 1:
                firm.name = text(value);
                break;
            case 2:
                firm.structure = StructureTerm::fromToken(text(value));
                break;
            case 3:
                firm.location = text(value);
                break;
            case 4: {
                od::array records = take(value.get_array());
                firm.records.reserve(take(records.count_elements()));
                for (auto r : records) {
                    od::value record = take(r);
                    firm.records.push_back(this->record(record));
                }
                break;
            }
            case 5: {
                od::array steps = take(value.get_array());
                for (auto s : steps) {
                    od::value step = take(s);
                    firm.steps.push_back(this->step(step));
                }
                break;
            }
            default:
                firm.version = integer(value);
                break;
            }
        }
        if (!keys.whole()) {
            other();
        }
        return firm;
    }

    Record record(od::value& item) {
        od::object object = take(item.get_object());
        Keys<recordKeys.size()> keys(recordKeys);
        // Every field is named, so that no random id is drawn.
        Record record{.id = Uuid{},
                      .title = {},
                      .category = {},
                      .year = 0,
                      .note = {},
                      .mode = Mode::record,
                      .cents = 0,
                      .filename = {},
                      .hash = {},
                      .archived = false,
                      .posted = std::nullopt};
        for (auto each : object) {
            od::field field = take(std::move(each));
            od::value value = field.value();
            switch (keys.find(field.key())) {
            case 0:
                record.id = id(value);
                passed(value);
                break;
            case 1:
                record.title = text(value);
                break;
            case 2:
                record.category = CategoryTerm::fromToken(text(value));
                break;
            case 3:
                record.year = integer(value);
                break;
            case 4:
                record.note = text(value);
                break;
            case 5:
                // Another treatment is refused by the full reader.
                if (const auto known = fromToken<Mode>(text(value))) {
                    record.mode = *known;
                } else {
                    other();
                }
                break;
            case 6:
                record.cents = integer(value);
                break;
            case 7:
                record.filename = text(value);
                break;
            case 8:
                record.hash = text(value);
                break;
            case 9:
                record.archived = flag(value);
                break;
            default:
                record.posted = instant(value);
                break;
            }
        }
        if (!keys.whole(10)) {
            other();
        }
        return record;
    }

    Step step(od::value& item) {
        od::object object = take(item.get_object());
        Keys<stepKeys.size()> keys(stepKeys);
        Step step{
            .id = Uuid{}, .title = {}, .due = std::nullopt, .repeatYearly = false, .done = false};
        for (auto each : object) {
            od::field field = take(std::move(each));
            od::value value = field.value();
            switch (keys.find(field.key())) {
            case 0:
                step.id = id(value);
                break;
            case 1:
                step.title = text(value);
                break;
            case 2:
                step.due = instant(value);
                break;
            case 3:
                step.repeatYearly = flag(value);
                break;
            default:
                step.done = flag(value);
                break;
            }
        }
        if (!keys.whole(2)) {
            other();
        }
        return step;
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
