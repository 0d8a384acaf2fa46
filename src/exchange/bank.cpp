/*
 * Turns a statement file into preview rows, and checked rows into records and remembered choices.
 * load tells the format by content; make cleans one transaction's parts and keeps the first reason
 * it cannot become an entry. mark then compares the transactions with the business's records and
 * with each other, and entries and remember take its rows with the caller's check marks, matched
 * by index. Refused transactions stay in the list, so those indexes hold. Nothing here changes the
 * business: new records and choices are returned.
 */
#include "exchange/bank.h"

#include "exchange/bank_csv.h"
#include "exchange/words.h"
#include "model/amounts.h"
#include "model/dates.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "storage/files.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_set>

namespace quillbox::bank {

namespace {

// Only `text` is upper-cased, and only its ASCII letters, so `prefix` must be given in upper case:
// "<ofx>" would match nothing.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool findNoCase(std::string_view text, std::string_view needle) {
    // The bound is a sum because text.size() - needle.size() would wrap when the needle is longer
    // than the text.
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        if (startsWithNoCase(text.substr(i), needle)) {
            return true;
        }
    }
    return false;
}

// OFX 1.x starts with its "OFXHEADER:" block, 2.x with an XML declaration and
// an OFX processing instruction; some banks send the bare <OFX> element.
bool looksOfx(std::string_view bytes) {
    // The UTF-8 byte order mark is not among the blanks skipped below and would hide the first
    // tag.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    const auto start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return false;
    }
    // The markers must appear within 4096 bytes of the first non-blank one; an XML file with a
    // later <OFX> is not taken for OFX.
    const std::string_view head = bytes.substr(start, 4096);
    if (startsWithNoCase(head, "OFXHEADER")) {
        return true;
    }
    return (startsWithNoCase(head, "<?XML") || startsWithNoCase(head, "<OFX>")) &&
           (findNoCase(head, "<?OFX") || findNoCase(head, "<OFX>"));
}

// Text a spreadsheet could have written: no NUL and no other control bytes but
// tab and line breaks, with at least one row of two cells or more.
bool looksCsv(std::string_view bytes) {
    const bool binary = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would pass for
        // control bytes without this cast. Form feed is let through as well.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f';
    });
    if (binary) {
        return false;
    }
    // The control-byte test reads the whole file, but the columns must show within the first 64
    // KiB.
    const Table cells = table(bytes.substr(0, 64 * 1024));
    return std::any_of(cells.rows.begin(), cells.rows.end(),
                       [](const auto& row) { return row.size() > 1; });
}

// What a title never keeps as it is: controls (C0, DEL, C1), the line and
// paragraph separators and every white space but the plain space.
bool separator(UChar32 c) {
    if (c < 0x80) {
        return c < 0x20 || c == 0x7F;
    }
    // Here c is at least 0x80, so the first test covers just the C1 controls, 0x80 to 0x9F.
    return c < 0xA0 || c == 0x2028 || c == 0x2029 || u_isUWhiteSpace(c);
}

// `title` cut to titleLimit user-perceived characters, the last of them "…";
// none when it is no longer than that.
std::optional<std::string> shortened(const std::string& title) {
    // A character takes at least one byte, so a title of at most titleLimit bytes needs no
    // counting.
    if (title.size() <= titleLimit || text::graphemes(title) <= titleLimit) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Both ICU calls share `status`: if the first failed, this one returns null, which utext_close
    // accepts, and one check serves for both.
    UText* ut = utext_openUTF8(nullptr, title.data(), static_cast<int64_t>(title.size()), &status);
    if (U_FAILURE(status) || !characters) {
        utext_close(ut);
        throw std::bad_alloc(); // ICU fails here only without memory
    }
    characters->setText(ut, status);
    int32_t end = characters->first();
    // Steps over 499 characters, leaving the 500th for the ellipsis. The text is UTF-8, so `end`
    // is a byte offset that substr can use.
    for (std::size_t kept = 0; kept + 1 < titleLimit && end != icu::BreakIterator::DONE; ++kept) {
        end = characters->next();
    }
    utext_close(ut);
    return text::trim(title.substr(0, static_cast<std::size_t>(end))) + "…";
}

// What makes two payments the same: local day, signed cents and exact title, case included. The
// sign keeps a refund apart from a charge of the same size.
struct Key {
    std::int64_t year;
    int month;
    int day;
    std::int64_t cents;
    std::string title;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = std::hash<std::string>()(k.title);
        for (const std::int64_t part :
             {k.year, std::int64_t{k.month}, std::int64_t{k.day}, k.cents}) {
            // Multiplying before each XOR makes the position of a part count, so 3 April and 4
            // March do not simply cancel to one hash.
            h = h * 1000003u ^ std::hash<std::int64_t>()(part);
        }
        return h;
    }
};

// `cents` must already carry its sign. Without a date, or with one that has no local day, there is
// no key, and the item takes no part in exact matching.
std::optional<Key> keyOf(Days& days, std::optional<Instant> posted, std::int64_t cents,
                         std::string title) {
    if (!posted) {
        return std::nullopt;
    }
    const auto civil = days.local(*posted);
    if (!civil) {
        return std::nullopt;
    }
    return Key{civil->year, civil->month, civil->day, cents, std::move(title)};
}

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
std::int64_t dayNumber(std::int64_t year, int month, int day) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the year's end. 1970-01-01 becomes year 1969: era 4, ofEra 369, ofYear 306, ofCycle
    // 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // era -1 and ofEra 399, never a negative ofEra.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t ofEra = year - era * 400;
    const std::int64_t ofYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t ofCycle = ofEra * 365 + ofEra / 4 - ofEra / 100 + ofYear;
    return era * 146097 + ofCycle - 719468;
}

// Counts calendar days rather than elapsed time, so a day of 23 or 25 hours at a clock change
// still counts as one.
std::optional<std::int64_t> localDay(Days& days, std::optional<Instant> posted) {
    if (!posted) {
        return std::nullopt;
    }
    const auto civil = days.local(*posted);
    if (!civil) {
        return std::nullopt;
    }
    return dayNumber(civil->year, civil->month, civil->day);
}

// An entry made by hand that a transaction may duplicate.
struct Candidate {
    std::int64_t day;
    std::size_t at; // in the business's records
};

// A remembered choice's place: its description key and direction.
std::string choiceKey(std::string_view description, Mode mode) {
    std::string key(description);
    // The NUL separates the two parts, so a description's last letters cannot run into the
    // direction's token.
    key += '\0';
    key += token(mode);
    return key;
}

} // namespace

Source load(const std::filesystem::path& file) {
    auto bytes = files::read(file, maxBytes);
    if (!bytes) {
        throw Problem(std::string(tooLarge));
    }
    Source source;
    // OFX is tried first because markup with separators in its text could also pass as rows of
    // cells.
    if (looksOfx(*bytes)) {
        source.format = Format::ofx;
    } else if (looksCsv(*bytes)) {
        source.format = Format::csv;
    } else {
        throw Problem(std::string(notStatement));
    }
    // Hashed before the next line moves the bytes away.
    source.digest = words::sha256(*bytes);
    source.bytes = std::move(*bytes);
    return source;
}

std::string cleanTitle(std::string_view title) {
    const auto* s = reinterpret_cast<const uint8_t*>(title.data());
    const auto length = static_cast<int32_t>(title.size());
    std::string out;
    out.reserve(title.size());
    // A run of plain spaces waits in `spaces` until it is known whether the
    // run also holds another kind of white space or a control.
    std::size_t spaces = 0;
    bool collapse = false;
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        // Printable ASCII other than the space is copied a run at a time.
        while (i < length && s[i] > 0x20 && s[i] < 0x7F) {
            ++i;
        }
        if (i > start) {
            // `collapse` outranks the count: "A \t B" becomes "A B", while two plain spaces
            // between A and B both stay.
            out.append(collapse ? std::size_t{1} : spaces, ' ');
            spaces = 0;
            collapse = false;
            out.append(title, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
            continue;
        }
        UChar32 c;
        // U8_NEXT moves i past at least one byte, so the loop always advances, and gives a
        // negative c for invalid UTF-8.
        U8_NEXT(s, i, length, c);
        if (c == ' ') {
            ++spaces;
        } else if (c >= 0 && separator(c)) {
            collapse = true;
        } else {
            out.append(collapse ? std::size_t{1} : spaces, ' ');
            spaces = 0;
            collapse = false;
            if (c < 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(title, static_cast<std::size_t>(start),
                           static_cast<std::size_t>(i - start));
            }
        }
    }
    // A run at the start was written before the first character and is removed here; a run at the
    // end was never written.
    return text::trim(out);
}

std::string endsEarly(std::size_t transactions) {
    if (transactions == 0) {
        return QB_SENTENCE("Core", "This bank statement ends early, before its first "
                                   "transaction; nothing was read from it.");
    }
    std::string digits = std::to_string(transactions);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever a multiple of three digits remains: 1504 has three left at i = 1
        // and gives "1,504". Testing i > 0 keeps 504 from becoming ",504".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return "This bank statement ends early, after " + grouped +
           (transactions == 1 ? " transaction" : " transactions") + "; nothing was read from it.";
}

std::optional<dates::Civil> Days::local(Instant instant) {
    const auto [at, added] = local_.try_emplace(instant);
    // An instant that cannot be converted is stored as an empty value, so it is not tried again
    // either.
    if (added) {
        at->second = dates::local(instant);
    }
    return at->second;
}

std::optional<Instant> Days::noon(Instant instant) {
    const auto [at, added] = noon_.try_emplace(instant);
    if (added) {
        // local adds to the other map only, so `at` stays valid. Instants of the same local day
        // all end at the same noon.
        if (const auto civil = local(instant)) {
            dates::Civil midday = *civil;
            midday.hour = 12;
            midday.minute = midday.second = 0;
            midday.fraction = 0;
            at->second = dates::instant(midday);
        }
    }
    return at->second;
}

Transaction make(std::optional<Instant> day, std::string_view title, std::string_view memo,
                 std::optional<std::int64_t> cents, bool amountTooLong, Days* days) {
    Transaction tx;
    tx.title = cleanTitle(title);
    if (auto cut = shortened(tx.title)) {
        tx.title = std::move(*cut);
        tx.shortened = true;
    }
    tx.memo = cleanTitle(memo);
    // Compared with the title after cutting, so a memo that repeats an overlong title is kept and
    // still holds the full text.
    if (tx.memo == tx.title) {
        tx.memo.clear();
    }
    if (day) {
        // Serves this one call when the caller passes no cache.
        Days once;
        tx.posted = (days ? *days : once).noon(*day);
    }
    tx.cents = cents.value_or(0);
    // The order decides which reason is shown. A day without `posted` had no noon that could be
    // worked out, and amountTooLong comes before the missing amount, so an overlong number passed
    // without cents is not reported as absent.
    if (!day) {
        tx.refused = noDate;
    } else if (!tx.posted) {
        tx.refused = farDate;
    } else if (amountTooLong) {
        tx.refused = longAmount;
    } else if (!cents) {
        tx.refused = noAmount;
    } else if (*cents == 0) {
        tx.refused = zeroAmount;
    } else if (!amounts::allowed(*cents)) {
        tx.refused = longAmount;
    } else if (tx.title.empty()) {
        tx.refused = noTitle;
    }
    return tx;
}

std::string_view markText(Mark mark) {
    switch (mark) {
    case Mark::already:
        return QB_SENTENCE("Core", "Already in Quillbox");
    case Mark::twice:
        return QB_SENTENCE("Core", "Twice in this file");
    case Mark::near:
        return QB_SENTENCE("Core", "Possibly already entered");
    case Mark::none:
        break;
    }
    return "";
}

std::string descriptionKey(std::string_view description) {
    const auto* s = reinterpret_cast<const uint8_t*>(description.data());
    const auto length = static_cast<int32_t>(description.size());
    std::string out;
    std::string word;
    bool digit = false;
    bool cut = false; // a character that is not a letter came since the last letter
    auto flush = [&] {
        // One digit drops the whole word, letters included: "STORE12A" adds nothing to the key.
        if (!digit && !word.empty()) {
            if (!out.empty()) {
                out += ' ';
            }
            out += word;
        }
        word.clear();
        digit = false;
        cut = false;
    };
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0 || u_isUWhiteSpace(c)) {
            flush();
        } else if (u_isdigit(c)) {
            digit = true;
        } else if (u_isalpha(c)) {
            // The space is written only once another letter follows, so marks at either end of a
            // word leave none: "*CO-OP*" gives "co op".
            if (cut && !word.empty()) {
                word += ' ';
            }
            cut = false;
            word.append(description, static_cast<std::size_t>(start),
                        static_cast<std::size_t>(i - start));
        } else {
            cut = true;
        }
    }
    // The last word has no white space after it to end it.
    flush();
    // Full case folding: "Straße" and "STRASSE" are one description.
    return text::fold(out);
}

std::vector<Row> mark(std::vector<Transaction> transactions, const Firm& business,
                      const CategoryTerm& category) {
    Days days;
    std::unordered_set<Key, KeyHash> existing;
    // Entries made by hand, by signed amount: a row looks only at those of
    // its own amount and direction.
    std::unordered_map<std::int64_t, std::vector<Candidate>> byAmount;
    for (std::size_t i = 0; i < business.records.size(); ++i) {
        const Record& record = business.records[i];
        // Entries of this mode are neither income nor expense, so no transaction can duplicate
        // them.
        if (record.mode == Mode::record) {
            continue;
        }
        // Records keep a magnitude and a mode; the sign is put back to compare with a
        // transaction's cents.
        const std::int64_t signedCents = record.mode == Mode::income ? record.cents : -record.cents;
        if (auto key = keyOf(days, record.posted, signedCents, text::trim(record.title))) {
            existing.insert(std::move(*key));
        }
        // Records that came from a statement can match only exactly, so an equal charge three days
        // later on the next statement is not marked near.
        if (!record.statement) {
            if (const auto day = localDay(days, record.posted)) {
                byAmount[signedCents].push_back({*day, i});
            }
        }
    }
    std::unordered_map<std::string, const Choice*> choices;
    if (business.remembered) {
        for (const Choice& choice : *business.remembered) {
            // The pointers lead into `business`, which must stay unchanged during the call. Of two
            // choices with one key, the later wins.
            choices[choiceKey(choice.description, choice.mode)] = &choice;
        }
    }
    std::unordered_set<Key, KeyHash> seen;
    std::vector<Row> rows;
    rows.reserve(transactions.size());
    for (Transaction& tx : transactions) {
        Row row;
        row.category = category;
        if (auto key = keyOf(days, tx.posted, tx.cents, tx.title)) {
            if (existing.contains(*key)) {
                // Such a transaction is not put into `seen`; a repeat of it is found in `existing`
                // too and is marked already, not twice.
                row.mark = Mark::already;
            } else if (!seen.insert(std::move(*key)).second) {
                row.mark = Mark::twice;
            }
        }
        const auto day = localDay(days, tx.posted);
        // Zero cents also stands for a missing amount, which must not be matched by amount.
        if (row.mark == Mark::none && day && tx.cents != 0) {
            if (const auto found = byAmount.find(tx.cents); found != byAmount.end()) {
                const Candidate* closest = nullptr;
                // Starting one past the limit lets the strict comparison accept exactly nearDays:
                // an entry of the 10th matches a transaction of the 15th but not of the 16th. It
                // also keeps the first of equally close entries.
                std::int64_t best = nearDays + 1;
                for (const Candidate& candidate : found->second) {
                    const std::int64_t apart =
                        candidate.day > *day ? candidate.day - *day : *day - candidate.day;
                    if (apart < best) {
                        best = apart;
                        closest = &candidate;
                    }
                }
                if (closest) {
                    row.mark = Mark::near;
                    row.matched = business.records[closest->at].title;
                }
            }
        }
        // A refused transaction may have zero cents, which would pass for an expense below.
        if (!choices.empty() && tx.refused.empty()) {
            const std::string key = descriptionKey(tx.title);
            if (!key.empty()) {
                const Mode mode = tx.cents > 0 ? Mode::income : Mode::expense;
                if (const auto found = choices.find(choiceKey(key, mode)); found != choices.end()) {
                    row.category = found->second->category;
                    row.remembered = true;
                }
            }
        }
        // Moved last, because the key, the day and the description above are read from tx.
        row.tx = std::move(tx);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Record> entries(const std::vector<Row>& rows, const std::vector<bool>& checked,
                            const std::optional<Uuid>& statement) {
    std::vector<Record> result;
    // Stops at the shorter of the two, so rows without a check mark count as unchecked.
    for (std::size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
        const Transaction& tx = rows[i].tx;
        if (!checked[i] || !tx.refused.empty() || !tx.posted) {
            continue;
        }
        const auto year = dates::year(*tx.posted);
        // An entry needs a year, so a row whose date gives none is left out.
        if (!year) {
            continue;
        }
        Record entry;
        entry.title = tx.title;
        entry.category = rows[i].category;
        entry.year = *year;
        entry.note = tx.memo;
        entry.mode = rows[i].mode();
        // The direction is kept in `mode` alone.
        entry.cents = tx.cents > 0 ? tx.cents : -tx.cents;
        entry.posted = tx.posted;
        entry.statement = statement;
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<Choice> remember(std::vector<Choice> remembered, const std::vector<Row>& rows,
                             const std::vector<bool>& checked) {
    // Holds positions rather than pointers, because appending to `remembered` may move its
    // elements.
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        at[choiceKey(remembered[i].description, remembered[i].mode)] = i;
    }
    for (std::size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
        if (!checked[i] || !rows[i].tx.refused.empty()) {
            continue;
        }
        std::string description = descriptionKey(rows[i].tx.title);
        if (description.empty()) {
            continue;
        }
        const Mode mode = rows[i].mode();
        // The current size is the position a new choice gets when appended below. The key is built
        // before the description is moved out.
        const auto [found, added] = at.try_emplace(choiceKey(description, mode), remembered.size());
        if (added) {
            remembered.push_back({std::move(description), mode, rows[i].category});
        } else {
            // The category is replaced even where the row merely carried the default, so the last
            // checked row of a description decides.
            remembered[found->second].category = rows[i].category;
        }
    }
    return remembered;
}

std::optional<std::int64_t> lastYear(const std::vector<Row>& rows) {
    std::optional<Instant> latest;
    for (const Row& row : rows) {
        // Refused rows count too when they have a date, as one with a zero amount does.
        if (row.tx.posted && (!latest || *row.tx.posted > *latest)) {
            latest = row.tx.posted;
        }
    }
    return latest ? dates::year(*latest) : std::nullopt;
}

} // namespace quillbox::bank
