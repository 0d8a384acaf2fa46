#pragma once

#include "model/sentence.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The fixed words of records and businesses. Each word has one table row
// with its stored token (the bytes of the index, backups and exports) and its
// shown text (what the window writes); nothing else spells either.
namespace quillbox {

// How a record counts: kept for reference, or as income or an expense.
// A closed set: a stored token outside it is refused when it is read.
enum class Mode : std::uint8_t { record, income, expense };

enum class Category : std::uint8_t {
    formation,
    taxIds,
    licenses,
    bankStatements,
    receipts,
    invoices,
    payroll,
    contractors,
    returns,
    other,
};

// The legal form of a business (Firm::structure).
enum class Structure : std::uint8_t {
    singleMemberLlc,
    multiMemberLlc,
    corporation,
    soleProprietorship,
    partnership,
    seriesLlc,
    other,
};

template <typename Kind> struct Word {
    Kind value;
    std::string_view token;
    std::string_view shown;
};

// The table of each vocabulary, in the order the pickers offer it.
template <typename Kind> struct Words;

template <> struct Words<Mode> {
    static constexpr std::array<Word<Mode>, 3> table{{
        {Mode::record, "Record", QB_SENTENCE("Core", "Record")},
        {Mode::income, "Income", QB_SENTENCE("Core", "Income")},
        {Mode::expense, "Expense", QB_SENTENCE("Core", "Expense")},
    }};
};

template <> struct Words<Category> {
    static constexpr std::array<Word<Category>, 10> table{{
        {Category::formation, "Formation", QB_SENTENCE("Core", "Formation")},
        {Category::taxIds, "Tax IDs & elections", QB_SENTENCE("Core", "Tax IDs & elections")},
        {Category::licenses, "Licenses & insurance", QB_SENTENCE("Core", "Licenses & insurance")},
        {Category::bankStatements, "Bank statements", QB_SENTENCE("Core", "Bank statements")},
        {Category::receipts, "Receipts", QB_SENTENCE("Core", "Receipts")},
        {Category::invoices, "Invoices", QB_SENTENCE("Core", "Invoices")},
        {Category::payroll, "Payroll", QB_SENTENCE("Core", "Payroll")},
        {Category::contractors, "Contractors", QB_SENTENCE("Core", "Contractors")},
        {Category::returns, "Returns & payments", QB_SENTENCE("Core", "Returns & payments")},
        {Category::other, "Other", QB_SENTENCE("Core", "Other")},
    }};
};

template <> struct Words<Structure> {
    static constexpr std::array<Word<Structure>, 7> table{{
        {Structure::singleMemberLlc, "Single-member LLC", QB_SENTENCE("Core", "Single-member LLC")},
        {Structure::multiMemberLlc, "Multi-member LLC", QB_SENTENCE("Core", "Multi-member LLC")},
        {Structure::corporation, "Corporation", QB_SENTENCE("Core", "Corporation")},
        {Structure::soleProprietorship, "Sole proprietorship",
         QB_SENTENCE("Core", "Sole proprietorship")},
        {Structure::partnership, "Partnership", QB_SENTENCE("Core", "Partnership")},
        {Structure::seriesLlc, "Series LLC", QB_SENTENCE("Core", "Series LLC")},
        {Structure::other, "Other", QB_SENTENCE("Core", "Other")},
    }};
};

// Every value of `Kind`, in picker order.
template <typename Kind> constexpr auto all() {
    std::array<Kind, Words<Kind>::table.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = Words<Kind>::table[i].value;
    }
    return values;
}

template <typename Kind> constexpr const Word<Kind>& word(Kind value) {
    for (const auto& row : Words<Kind>::table) {
        if (row.value == value) {
            return row;
        }
    }
    return Words<Kind>::table.back(); // unreachable: every value has a row
}

template <typename Kind> constexpr std::string_view token(Kind value) {
    return word(value).token;
}

template <typename Kind> constexpr std::string_view shown(Kind value) {
    return word(value).shown;
}

// The value whose stored token is exactly `text`; nothing for any other text.
template <typename Kind> constexpr std::optional<Kind> fromToken(std::string_view text) {
    for (const auto& row : Words<Kind>::table) {
        if (row.token == text) {
            return row.value;
        }
    }
    return std::nullopt;
}

// A category or structure as stored: one of the known values, or a text the
// program does not know (a backup from elsewhere may say "Misc" or "LLC"),
// which is kept as it is. A text equal to a known token is always held as
// that value, so two terms are equal exactly when their tokens are. The
// default is the empty text.
template <typename Kind> class Term {
public:
    Term() = default;
    Term(Kind value) // implicit: every known value is a term
        : known_(value) {}

    static Term fromToken(std::string_view text) {
        Term term;
        if (const auto value = quillbox::fromToken<Kind>(text)) {
            term.known_ = value;
        } else {
            term.other_ = text;
        }
        return term;
    }

    std::optional<Kind> known() const { return known_; }
    // The stored form.
    std::string_view token() const { return known_ ? quillbox::token(*known_) : other_; }
    // What the window writes: the known value's shown text, or the kept text.
    std::string_view shown() const { return known_ ? quillbox::shown(*known_) : other_; }

    bool operator==(const Term&) const = default;
    friend bool operator==(const Term& term, Kind value) { return term.known_ == value; }

private:
    std::optional<Kind> known_;
    std::string other_;
};

using CategoryTerm = Term<Category>;

// The category filter's choice that shows every category; never stored.
inline constexpr std::string_view allCategoriesShown = QB_SENTENCE("Core", "All categories");
using StructureTerm = Term<Structure>;

struct TermHash {
    template <typename Kind> std::size_t operator()(const Term<Kind>& term) const {
        return std::hash<std::string_view>()(term.token());
    }
};

// Year 0 stands for Permanent: a record that belongs to every tax year, and
// only a record kept for reference can. The treatment a record of `year`
// has when `chosen` was asked for.
inline constexpr std::int64_t permanentYear = 0;
// Permanent as exported files write it, and as the window shows it.
inline constexpr std::string_view permanentToken = "Permanent";
inline constexpr std::string_view permanentShown = QB_SENTENCE("Core", "Permanent");
constexpr Mode treatmentIn(std::int64_t year, Mode chosen) {
    return year == permanentYear ? Mode::record : chosen;
}

} // namespace quillbox
