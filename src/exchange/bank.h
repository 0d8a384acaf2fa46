#pragma once

#include "model/dates.h"
#include "model/firm.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Bank statements (OFX, QFX and CSV) read into transactions that can become
// income and expense entries. Reading writes nothing anywhere.
namespace quillbox::bank {

inline constexpr std::size_t maxBytes = std::size_t{64} << 20;

inline constexpr std::string_view notStatement =
    "This file is not a bank statement Quillbox can read (OFX, QFX or CSV).";
inline constexpr std::string_view tooLarge = "This bank statement is larger than 64 MiB.";
inline constexpr std::string_view noTransactions = "This bank statement holds no transactions.";

// Why a transaction cannot become an entry.
inline constexpr std::string_view noDate = "No date";
inline constexpr std::string_view farDate = "Date outside the years Quillbox handles";
inline constexpr std::string_view noAmount = "No amount";
inline constexpr std::string_view zeroAmount = "Amount is zero";
inline constexpr std::string_view longAmount = "Amount over 10 digits";
inline constexpr std::string_view noTitle = "No description";

// One transaction as the bank wrote it, already in the entry's terms.
struct Transaction {
    std::optional<Instant> posted; // that day at noon local time
    std::string title;             // trimmed, line breaks and controls made spaces
    std::string memo;
    std::int64_t cents = 0; // signed: a credit is positive, a debit negative
    std::string refused;    // why it cannot be an entry; empty when it can
    bool shortened = false; // the description was cut to the longest title
};

enum class Format { ofx, csv };

// The bytes of a chosen statement and what they hold.
struct Source {
    std::string bytes;
    Format format = Format::csv;
    std::string digest; // SHA-256 of the bytes, as the library writes a record's hash
};

// Reads `file` (a regular file, opened without following a link, at most
// maxBytes) and tells OFX/QFX from CSV by its content. Raises
// Problem(tooLarge), Problem(notStatement) for anything else (binary data,
// text without columns), Problem(messages::notRegular) or SystemError.
Source load(const std::filesystem::path& file);

// The transactions of an OFX or QFX statement (1.x SGML or 2.x XML), text
// converted from the charset the file declares. Raises Problem(notStatement)
// when libofx finds no statement in it and Problem(noTransactions) when the
// statement lists none.
std::vector<Transaction> readOfx(std::string_view bytes);

// Local days of instants, remembered: a statement names few distinct days,
// and each question to the C library's clock costs a system call when TZ is
// unset.
class Days {
public:
    std::optional<dates::Civil> local(Instant instant);
    // Noon local time of the day that holds `instant`.
    std::optional<Instant> noon(Instant instant);

private:
    std::unordered_map<double, std::optional<dates::Civil>> local_;
    std::unordered_map<double, std::optional<Instant>> noon_;
};

// `title` trimmed, with every run of line breaks, tabs and other controls
// made one space; invalid UTF-8 replaced.
std::string cleanTitle(std::string_view title);
// A transaction from its parts: checks the amount's size, the date's year and
// the title, and fills `refused` with the first reason.
Transaction make(std::optional<Instant> day, std::string_view title, std::string_view memo,
                 std::optional<std::int64_t> cents, bool amountTooLong, Days* days = nullptr);

enum class Mark { none, already, twice };
std::string_view markText(Mark mark); // "Already in Quillbox", "Twice in this file", ""

// One line of the preview.
struct Row {
    Transaction tx;
    Mark mark = Mark::none;
    // Whether the row starts checked: it can be an entry and is no duplicate.
    bool checked() const { return tx.refused.empty() && mark == Mark::none; }
};

// The preview's rows in file order: a transaction with the same local day,
// direction, amount and title as an entry of `business` (archived ones too)
// is marked already; a later one equal to an earlier transaction of the file
// is marked twice.
std::vector<Row> mark(std::vector<Transaction> transactions, const Firm& business);

// New entries for the checked rows (`checked[i]` for rows[i]; refused rows are
// skipped whatever it says), in file order: a credit is "Income", a debit
// "Expense", with the amount's magnitude, the local year of its day, the
// title, the memo as notes and `category`.
std::vector<Record> entries(const std::vector<Row>& rows, const std::vector<bool>& checked,
                            const std::string& category);

// The local year of the latest dated transaction, if any.
std::optional<std::int64_t> lastYear(const std::vector<Row>& rows);

} // namespace quillbox::bank
