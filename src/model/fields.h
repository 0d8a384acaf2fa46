#pragma once

#include "model/codec.h"
#include "model/firm.h"
#include "model/vocabulary.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The stored form as data: for each stored type, one row per key, in the
// order the writer writes them. The writer, both readers and the error
// locator are made from these rows, so a new field is one row here and one
// member in its type.
namespace quillbox::codec::fields {

// A key as a template argument, so that each row's text is known when
// compiling and the writer copies it with a constant length.
template <std::size_t N> struct Key {
    char text[N]{};

    constexpr Key(const char (&key)[N]) {
        for (std::size_t k = 0; k < N; ++k) {
            text[k] = key[k];
        }
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// How a value is stored.
struct Text {};    // std::string as a JSON string
struct Integer {}; // std::int64_t as a whole number within 64 signed bits
struct Flag {};    // bool as true or false
struct Number {};  // double (an Instant): any JSON number; written in the
                   // shortest form that reads back as the same double
struct Id {};      // Uuid as its 36-character text
// std::vector<Item> as a list of objects of Item's table.
template <typename Item> struct List {};
// A `Value` stored as a JSON string through a pair of functions:
// `token(value)` gives the text to write and `parse(text)` the value read
// (std::nullopt for a text that names none, which the readers refuse as "not
// one it knows").
template <typename Value, auto token, auto parse> struct Token {
    static_assert(std::is_same_v<decltype(token(std::declval<const Value&>())), std::string_view>);
    static_assert(std::is_same_v<decltype(parse(std::string_view())), std::optional<Value>>);
};

// Whether a key must be there. An optional one has a std::optional member: it
// is written only when set, and read as unset when absent or null. A defaulted
// one is always written and read as its member's default when absent or null.
enum class Presence { required, optional, defaulted };

template <typename> struct MemberOf;
template <typename Owner, typename Value> struct MemberOf<Value Owner::*> {
    using owner = Owner;
    using type = Value;
};

template <typename T> struct Unwrapped { using type = T; };
template <typename T> struct Unwrapped<std::optional<T>> { using type = T; };

template <typename Kind> struct Stored;
template <> struct Stored<Text> { using type = std::string; };
template <> struct Stored<Integer> { using type = std::int64_t; };
template <> struct Stored<Flag> { using type = bool; };
template <> struct Stored<Number> { using type = double; };
template <> struct Stored<Id> { using type = Uuid; };
template <typename Item> struct Stored<List<Item>> { using type = std::vector<Item>; };
template <typename Value, auto token, auto parse> struct Stored<Token<Value, token, parse>> {
    using type = Value;
};

// One key of a stored type: its text, the member it fills, how it is stored
// and whether it must be there.
template <Key Name, auto M, typename How, Presence P = Presence::required> struct Field {
    static constexpr std::string_view key = Name.view();
    static constexpr auto member = M;
    using kind = How;
    static constexpr Presence presence = P;
    using owner = typename MemberOf<decltype(M)>::owner;
    using type = typename MemberOf<decltype(M)>::type;
    // The member's type is what the kind stores, in a std::optional when
    // the key is optional.
    static_assert(std::is_same_v<typename Stored<How>::type,
                                 std::conditional_t<P == Presence::optional,
                                                    typename Unwrapped<type>::type, type>>);
    static_assert(P != Presence::optional || !std::is_same_v<typename Unwrapped<type>::type, type>);
};

// The vocabulary's values as their stored tokens. A treatment outside its
// closed set names none; a category or structure the program does not know
// is kept as its text.
inline std::string_view modeToken(const Mode& mode) {
    return token(mode);
}
inline std::optional<Mode> modeOf(std::string_view text) {
    return fromToken<Mode>(text);
}
inline std::string_view categoryToken(const CategoryTerm& category) {
    return category.token();
}
inline std::optional<CategoryTerm> categoryOf(std::string_view text) {
    return CategoryTerm::fromToken(text);
}
inline std::string_view structureToken(const StructureTerm& structure) {
    return structure.token();
}
inline std::optional<StructureTerm> structureOf(std::string_view text) {
    return StructureTerm::fromToken(text);
}
using ModeToken = Token<Mode, modeToken, modeOf>;
using CategoryToken = Token<CategoryTerm, categoryToken, categoryOf>;
using StructureToken = Token<StructureTerm, structureToken, structureOf>;

// The rows of each stored type, and a value of it to fill. `blank()` sets
// every member to its default and draws no random id: only the id is named,
// every other member takes its default initializer, so a new member needs no
// change here.
template <typename T> struct Table;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

template <> struct Table<Record> {
    static Record blank() { return Record{.id = Uuid{}}; }
    using rows = std::tuple<Field<"id", &Record::id, Id>,                        //
                            Field<"title", &Record::title, Text>,                //
                            Field<"category", &Record::category, CategoryToken>, //
                            Field<"year", &Record::year, Integer>,               //
                            Field<"note", &Record::note, Text>,                  //
                            Field<"mode", &Record::mode, ModeToken>,             //
                            Field<"cents", &Record::cents, Integer>,             //
                            Field<"filename", &Record::filename, Text>,          //
                            Field<"hash", &Record::hash, Text>,                  //
                            Field<"archived", &Record::archived, Flag>,          //
                            Field<"posted", &Record::posted, Number, Presence::optional>,
                            Field<"statement", &Record::statement, Id, Presence::optional>>;
};

template <> struct Table<Step> {
    static Step blank() { return Step{.id = Uuid{}}; }
    using rows = std::tuple<Field<"id", &Step::id, Id>,                           //
                            Field<"title", &Step::title, Text>,                   //
                            Field<"due", &Step::due, Number, Presence::optional>, //
                            Field<"repeatYearly", &Step::repeatYearly, Flag>,     //
                            Field<"done", &Step::done, Flag>>;
};

template <> struct Table<Choice> {
    static Choice blank() { return Choice{}; }
    using rows = std::tuple<Field<"description", &Choice::description, Text>, //
                            Field<"mode", &Choice::mode, ModeToken>,          //
                            Field<"category", &Choice::category, CategoryToken>>;
};

#pragma GCC diagnostic pop

template <> struct Table<Firm> {
    static Firm blank() { return Firm{}; }
    using Choices = List<Choice>;
    using rows = std::tuple<Field<"id", &Firm::id, Id>,                           //
                            Field<"name", &Firm::name, Text>,                     //
                            Field<"structure", &Firm::structure, StructureToken>, //
                            Field<"location", &Firm::location, Text>,             //
                            Field<"records", &Firm::records, List<Record>>,       //
                            Field<"steps", &Firm::steps, List<Step>>,             //
                            Field<"version", &Firm::version, Integer>,            //
                            Field<"remembered", &Firm::remembered, Choices, Presence::optional>>;
};

template <> struct Table<Plan> {
    static Plan blank() { return Plan{}; }
    using rows = std::tuple<Field<"version", &Plan::version, Integer>,  //
                            Field<"structure", &Plan::structure, Text>, //
                            Field<"location", &Plan::location, Text>>;
};

template <typename T> using Rows = typename Table<T>::rows;
template <typename T> inline constexpr std::size_t count = std::tuple_size_v<Rows<T>>;
template <typename T, std::size_t I> using Row = std::tuple_element_t<I, Rows<T>>;

// Calls `each(row, index)` for every row of T in order, each row as a value
// of its own type and the index as a std::integral_constant.
template <typename T, typename Each> constexpr void forEach(Each&& each) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (each(Row<T, I>{}, std::integral_constant<std::size_t, I>{}), ...);
    }
    (std::make_index_sequence<count<T>>{});
}

// Calls `each(row)` for the row at `index` (< count<T>).
template <typename T, typename Each> void visit(std::size_t index, Each&& each) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_cast<void>(((index == I ? (each(Row<T, I>{}), true) : false) || ...));
    }
    (std::make_index_sequence<count<T>>{});
}

// The keys of T in order.
template <typename T>
inline constexpr auto keys = [] {
    std::array<std::string_view, count<T>> out{};
    forEach<T>([&](auto row, auto index) { out[index] = decltype(row)::key; });
    return out;
}();

// The row of `key` in T, or count<T> when T has none. `hint` is tried first:
// keys usually come in the written order.
template <typename T> constexpr std::size_t find(std::string_view key, std::size_t hint = 0) {
    constexpr auto& names = keys<T>;
    if (hint < names.size() && names[hint] == key) {
        return hint;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == key) {
            return k;
        }
    }
    return names.size();
}

// Whether the row at `index` of T holds a list of Item.
template <typename T, typename Item> constexpr bool holds(std::size_t index) {
    bool out = false;
    forEach<T>([&](auto row, auto at) {
        out = out || (at == index && std::is_same_v<typename decltype(row)::kind, List<Item>>);
    });
    return out;
}

// Whether the row at `index` of T holds a double.
template <typename T> constexpr bool holdsNumber(std::size_t index) {
    bool out = false;
    forEach<T>([&](auto row, auto at) {
        out = out || (at == index && std::is_same_v<typename decltype(row)::kind, Number>);
    });
    return out;
}

// Each table's keys are distinct, and its first row is required (the writer
// opens an object with it, so that no other row needs to ask for a comma).
template <typename T> constexpr bool sound() {
    constexpr auto& names = keys<T>;
    for (std::size_t a = 0; a < names.size(); ++a) {
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            if (names[a] == names[b]) {
                return false;
            }
        }
    }
    return Row<T, 0>::presence == Presence::required;
}
static_assert(sound<Firm>() && sound<Record>() && sound<Step>() && sound<Choice>() &&
              sound<Plan>());

} // namespace quillbox::codec::fields
