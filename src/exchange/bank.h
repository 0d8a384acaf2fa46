#pragma once

#include "model/dates.h"
#include "model/firm.h"
#include "model/sentence.h"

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
    QB_SENTENCE("Core", "This file is not a bank statement Quillbox can read (OFX, QFX or CSV).");
inline constexpr std::string_view tooLarge =
    QB_SENTENCE("Core", "This bank statement is larger than 64 MiB.");
inline constexpr std::string_view noTransactions =
    QB_SENTENCE("Core", "This bank statement holds no transactions.");
inline constexpr std::size_t maxDepth = 32;
inline constexpr std::string_view tooDeep = QB_SENTENCE(
    "Core",
    "This bank statement nests its elements more than 32 levels deep; nothing was read from it.");
inline constexpr std::string_view damaged =
    QB_SENTENCE("Core", "This bank statement’s markup is damaged; nothing was read from it.");
inline constexpr std::string_view declares = QB_SENTENCE(
    "Core",
    "This bank statement declares a document type or entities, which Quillbox does not read; "
    "nothing was read from it.");
inline constexpr std::string_view unknownCharset = QB_SENTENCE(
    "Core",
    "This bank statement is written in a character set Quillbox cannot read; nothing was read "
    "from it.");
// "This bank statement ends early, after 1,504 transactions; nothing was read
// from it."
std::string endsEarly(std::size_t transactions);

// The longest description an entry takes, in user-perceived characters; a
// longer one is cut to this length, its last character an ellipsis.
inline constexpr std::size_t titleLimit = 500;

// Why a transaction cannot become an entry.
inline constexpr std::string_view noDate = QB_SENTENCE("Core", "No date");
inline constexpr std::string_view farDate =
    QB_SENTENCE("Core", "Date outside the years Quillbox handles");
inline constexpr std::string_view noAmount = QB_SENTENCE("Core", "No amount");
inline constexpr std::string_view zeroAmount = QB_SENTENCE("Core", "Amount is zero");
inline constexpr std::string_view longAmount = QB_SENTENCE("Core", "Amount over 10 digits");
inline constexpr std::string_view noTitle = QB_SENTENCE("Core", "No description");
inline constexpr std::string_view badAmount =
    QB_SENTENCE("Core", "Amount is not a plain decimal number");
inline constexpr std::string_view badDate = QB_SENTENCE("Core", "Date is not in the OFX date form");
inline constexpr std::string_view unrealDate = QB_SENTENCE("Core", "Date is not a real day");
inline constexpr std::string_view givenTwice =
    QB_SENTENCE("Core", "Date, amount, name or memo given twice");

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

// The transactions of an OFX or QFX file (1.x SGML or 2.x XML): every
// STMTTRN of the BANKTRANLIST of each bank (STMTRS) and credit-card
// (CCSTMTRS) statement, in file order, its DTPOSTED, TRNAMT, NAME (MEMO when
// NAME is empty) and MEMO, texts converted from the charset the file declares.
// Amounts are decimal text (a sign, digits, one '.' or ',' and at most two
// decimals); dates are YYYYMMDD[HHMMSS[.XXX]][[offset:TZ]], and the day
// taken is the one written. A row that breaks these rules is kept with its
// reason (badAmount, badDate, unrealDate, givenTwice or make's reasons).
// Raises Problem with notStatement (no OFX element or no statement in it),
// noTransactions, endsEarly(n) (the file ends inside an element, or a
// transaction or statement lacks its closing tag), tooDeep (more than
// maxDepth open elements), declares (<!DOCTYPE>, <!ENTITY>), damaged or
// unknownCharset. Time and memory are linear in the input; no file is opened
// or written and nothing outside the bytes is read.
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

// `title` with invalid UTF-8 replaced by U+FFFD, every run of white space
// that holds a control character (tab, line breaks, NUL, any C0 or C1
// control), a line or paragraph separator or a white space other than the
// plain space made one space, and trimmed. Runs of plain spaces stay as the
// bank wrote them.
std::string cleanTitle(std::string_view title);
// A transaction from its parts: the title and memo cleaned, the title cut to
// titleLimit characters at a character boundary with "…" (`shortened` set);
// checks the amount's size, the date's year and the title, and fills
// `refused` with the first reason.
Transaction make(std::optional<Instant> day, std::string_view title, std::string_view memo,
                 std::optional<std::int64_t> cents, bool amountTooLong, Days* days = nullptr);

enum class Mark { none, already, twice, near };
// "Already in Quillbox", "Twice in this file", "Possibly already entered", "".
std::string_view markText(Mark mark);

// How far apart, in local days, a transaction and an entry made by hand may
// be dated and still be taken for the same payment.
inline constexpr std::int64_t nearDays = 5;

// One line of the preview.
struct Row {
    Transaction tx;
    Mark mark = Mark::none;
    // Mark::near: the title of the entry it may duplicate.
    std::string matched;
    // The category its entry gets, and whether it came from a choice the
    // business remembered for its description.
    CategoryTerm category = Category::bankStatements;
    bool remembered = false;
    // Whether the row starts checked: it can be an entry and is no duplicate.
    bool checked() const { return tx.refused.empty() && mark == Mark::none; }
    // Credits are income, debits expenses.
    Mode mode() const { return tx.cents > 0 ? Mode::income : Mode::expense; }
};

// The key under which a description's choice is remembered: the words of
// `description` that hold no digit (so reference, card, store and check
// numbers and dates drop out), each cut at every character that is not a
// letter, case-folded and joined by single spaces. "SQ *BLUE BOTTLE #0423"
// and "Sq Blue Bottle 0517" both give "sq blue bottle"; a description of
// digits alone gives "", which is never remembered.
std::string descriptionKey(std::string_view description);

// The preview's rows in file order: a transaction with the same local day,
// direction, amount and title as an entry of `business` (archived ones too)
// is marked already; a later one equal to an earlier transaction of the file
// is marked twice; else one with the direction and amount of an entry that
// was not made from a statement, dated at most nearDays local days from it,
// is marked near, naming the closest such entry (the first stored of equals).
// Each row starts with `category`, or with the category `business`
// remembers for its description and direction (`remembered` set). The
// entries are indexed by amount once: time is linear in entries and rows.
std::vector<Row> mark(std::vector<Transaction> transactions, const Firm& business,
                      const CategoryTerm& category = Category::bankStatements);

// New entries for the checked rows (`checked[i]` for rows[i]; refused rows are
// skipped whatever it says), in file order: a credit is Mode::income, a debit
// Mode::expense, with the amount's magnitude, the local year of its day, the
// title, the memo as notes, the row's category and `statement` as the kept
// statement it came from.
std::vector<Record> entries(const std::vector<Row>& rows, const std::vector<bool>& checked,
                            const std::optional<Uuid>& statement = std::nullopt);

// `remembered` with the choice of every checked row that can be an entry:
// one per description key and direction, a later row's replacing an earlier
// one in place, new keys appended in file order.
std::vector<Choice> remember(std::vector<Choice> remembered, const std::vector<Row>& rows,
                             const std::vector<bool>& checked);

// The local year of the latest dated transaction, if any.
std::optional<std::int64_t> lastYear(const std::vector<Row>& rows);

} // namespace quillbox::bank
