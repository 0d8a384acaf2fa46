/*
 * Takes a bank statement from the chosen file to saved entries in the selected business.
 * importStatement reads it in a job and opens the preview for OFX, or the column sheet for CSV,
 * from which previewStatement reads the rows with the user's mapping. Until the save, the choices
 * live in `statement`, where `rows` and `checked` run in parallel. saveStatement checks the room,
 * then attaches, builds and saves in one job. Jobs work on copies or a snapshot and fill shared
 * results; their finishing steps move those into the desk.
 */
#include "desk/bank.h"
#include "desk/desk.h"
#include "desk/helpers.h"

#include "exchange/statement_reader.h"
#include "model/documents.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "storage/library.h"
#include "storage/progress.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillbox {

namespace {

// Statements are parsed only by the statement reader, in a process of its own.
bank::StatementReader statementReader() {
    return bank::StatementReader(helperProgram("quillbox-statement"));
}

// A count with its thousands grouped by commas, as the desk's sentences write it.
std::string grouped(std::size_t count) {
    std::string digits = std::to_string(count);
    // Works from the right, so the positions still to come stay valid: "99999" gets its comma at 2
    // and becomes "99,999", and the loop ends at 2.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

} // namespace

std::size_t BankImport::chosen() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
        // A refused row does not count even if its box is checked.
        count += checked[i] && rows[i].tx.refused.empty() ? 1 : 0;
    }
    return count;
}

BankImport::Room BankImport::room(std::size_t records) const {
    Room room;
    room.chosen = chosen();
    // Compared first, because the subtraction is unsigned and would wrap for a business already
    // over the limit.
    std::size_t left = records < Library::maxRecords ? Library::maxRecords - records : 0;
    // The kept statement takes its place before the transactions do. With a limit of 99,999,
    // 98,794 records leave 1,205 places; the statement takes one, so 1,204 of 3,000 chosen rows
    // fit.
    if (keep && keepRefused.empty()) {
        room.keepFits = left > 0;
        left -= room.keepFits ? 1 : 0;
    }
    room.fitting = std::min(room.chosen, left);
    return room;
}

std::optional<Problem> roomRefusal(const BankImport::Room& room) {
    if (room.enough()) {
        return {};
    }
    const std::string most = grouped(Library::maxRecords);
    // Room was lacking although every chosen row fits, so it is the statement that has no place.
    // That happens when no place is left at all, hence with no rows chosen; the test must come
    // before the one for zero fitting rows, which would also match.
    if (room.fitting == room.chosen) {
        return Problem(QB_SENTENCE("Core", "The statement file does not fit: a business holds at "
                                           "most %1 entries and documents."),
                       {most});
    }
    if (room.fitting == 0) {
        return room.chosen == 1
                   ? Problem(QB_SENTENCE("Core", "This transaction does not fit: a business "
                                                 "holds at most %1 entries and documents."),
                             {most})
                   : Problem(QB_SENTENCE("Core", "None of these %1 transactions fit: a business "
                                                 "holds at most %2 entries and documents."),
                             {grouped(room.chosen), most});
    }
    return Problem(QB_SENTENCE("Core", "Only %1 of these %2 transactions fit: a business holds "
                                       "at most %3 entries and documents."),
                   {grouped(room.fitting), grouped(room.chosen), most});
}

std::string roomProblem(const BankImport::Room& room) {
    const std::optional<Problem> problem = roomRefusal(room);
    return problem ? problem->message() : std::string();
}

void Desk::importStatement() {
    Change change(*this);
    Hold hold(*this);
    if (!current() || !lib || modal || working()) {
        return;
    }
    const std::vector<Path> chosen = chooser(
        {.title = QCoreApplication::translate("Desk", "Choose a bank statement").toStdString(),
         .filters = {QCoreApplication::translate("Desk", "Bank statements (*.ofx *.qfx *.csv)")
                         .toStdString()}});
    // The selection is looked at again, since it was last checked before the chooser ran. Of
    // several chosen files the first is used.
    if (chosen.empty() || !current()) {
        return;
    }
    // Reading, parsing (in the statement reader) and the duplicate check run
    // on the job thread over a copy of the business; the sheet opens when
    // they are done.
    auto result = std::make_shared<BankImport>();
    attempt([&] {
        run(
            QCoreApplication::translate("Desk", "Reading bank statement").toStdString(),
            [result, file = chosen.front(), business = *current()](Progress& progress) {
                bank::Source source = bank::load(file);
                BankImport& import = *result;
                import.file = file;
                import.format = source.format;
                import.digest = source.digest;
                import.bytes = std::make_shared<const std::string>(std::move(source.bytes));
                // The reasons not to keep the statement are settled here, before the sheet opens:
                // a name that documents do not accept, or a digest the business already has.
                // Either one turns `keep` off but leaves the transactions importable.
                const std::string name = text::toValidUtf8(file.filename().native());
                if (!documents::acceptedName(name)) {
                    import.keepRefused = documents::statementNotKept;
                } else if (documents::Digests(business).has(import.digest)) {
                    import.keepRefused =
                        QCoreApplication::translate("Desk",
                                                    "This statement is already kept as a document.")
                            .toStdString();
                }
                import.keep = import.keepRefused.empty();
                // OFX needs no mapping, so its rows are read and marked against the business at
                // once. For CSV just the first rows and a guessed mapping are fetched; `rows`
                // stays empty until previewStatement.
                if (source.format == bank::Format::ofx) {
                    import.rows =
                        bank::mark(statementReader().ofx(*import.bytes, &progress), business);
                    import.checked.reserve(import.rows.size());
                    for (const auto& row : import.rows) {
                        import.checked.push_back(row.checked());
                    }
                } else {
                    bank::wire::Columns head = statementReader().columns(*import.bytes, &progress);
                    import.cells = std::move(head.head);
                    import.mapping = head.guess;
                }
            },
            [this, result] {
                if (!current()) {
                    return;
                }
                // Read before the move below takes the result apart.
                const bool ofx = result->format == bank::Format::ofx;
                statement = std::move(*result);
                modal = ofx ? Sheet::bankPreview : Sheet::bankColumns;
            });
    });
}

// Stores the mapping without reading the rows again; previewStatement applies it.
void Desk::mapStatement(const bank::Mapping& mapping) {
    Change change(*this);
    if (statement) {
        statement->mapping = mapping;
    }
}

// The job holds its own share of the bytes and copies of the mapping and the business, so closing
// the sheet meanwhile takes nothing away from it.
void Desk::previewStatement() {
    const Firm* selected = current();
    if (!statement || !selected || !statement->bytes || working()) {
        return;
    }
    // The rows are read in the statement reader on the job thread; the
    // preview opens when they are there.
    auto rows = std::make_shared<std::vector<bank::Row>>();
    run(
        QCoreApplication::translate("Desk", "Reading bank statement").toStdString(),
        [rows, bytes = statement->bytes, mapping = statement->mapping,
         business = *selected](Progress& progress) {
            *rows = bank::mark(statementReader().csv(*bytes, mapping, &progress), business);
            if (rows->empty()) {
                throw Problem(std::string(bank::noTransactions));
            }
        },
        [this, rows] {
            // The sheet may have been dismissed while the rows were read; they are dropped then
            // instead of opening a preview nobody waits for.
            if (!statement || modal != Sheet::bankColumns) {
                return;
            }
            statement->rows = std::move(*rows);
            // Rebuilt from the new rows, so `checked` keeps one element per row; choices from an
            // earlier reading do not carry over.
            statement->checked.clear();
            for (const auto& row : statement->rows) {
                statement->checked.push_back(row.checked());
            }
            modal = Sheet::bankPreview;
        });
}

void Desk::checkTransaction(std::size_t row, bool on) {
    Change change(*this);
    // Refused rows cannot be checked. The index is tested against `rows` alone, which relies on
    // `checked` having the same length.
    if (statement && row < statement->rows.size() && statement->rows[row].tx.refused.empty()) {
        statement->checked[row] = on;
    }
}

void Desk::setRowCategory(std::size_t row, const CategoryTerm& category) {
    Change change(*this);
    if (statement && row < statement->rows.size()) {
        statement->rows[row].category = category;
        // The category is now one set by hand, so the row no longer counts as remembered;
        // categorizeChecked does the same.
        statement->rows[row].remembered = false;
    }
}

void Desk::categorizeChecked(const CategoryTerm& category) {
    Change change(*this);
    if (!statement) {
        return;
    }
    // Kept as the sheet's own category too, even when no row is checked. Unchecked rows keep
    // theirs.
    statement->category = category;
    for (std::size_t i = 0; i < statement->rows.size() && i < statement->checked.size(); ++i) {
        if (statement->checked[i]) {
            statement->rows[i].category = category;
            statement->rows[i].remembered = false;
        }
    }
}

void Desk::checkAllTransactions(bool on) {
    Change change(*this);
    if (!statement) {
        return;
    }
    for (std::size_t i = 0; i < statement->rows.size(); ++i) {
        // Checking all passes over the refused rows; unchecking clears every row.
        statement->checked[i] = on && statement->rows[i].tx.refused.empty();
    }
}

// Refusals are thrown as a Problem before the job starts, so the caller has to catch them; the
// sheet and its choices then stay as they are.
void Desk::saveStatement() {
    const Firm* selected = current();
    if (!selected || !lib || !statement) {
        return;
    }
    const BankImport& import = *statement;
    // `keep` may be set while a reason against keeping exists; the reason wins, as it does in
    // BankImport::room.
    const bool keep = import.keep && import.keepRefused.empty();
    std::vector<Record> made = bank::entries(import.rows, import.checked);
    if (made.empty() && !keep) {
        throw Problem(
            QB_SENTENCE("Core", "Check the transactions to import, or keep the statement file."));
    }
    // More than the business has room for is refused here with its reason,
    // not by the library's validation of the save.
    if (std::optional<Problem> problem = roomRefusal(import.room(selected->records.size()))) {
        throw std::move(*problem);
    }
    const std::optional<std::int64_t> last = bank::lastYear(import.rows);
    Record document;
    document.title = std::string(text::stem(text::toValidUtf8(import.file.filename().native())));
    document.category = Category::bankStatements;
    // Without a year from the rows, the copy is filed under the year the desk shows.
    document.year = last.value_or(year);
    document.mode = Mode::record;

    // The statement's copy, the entries and the index are one job and one
    // save: a failure or a stop before the index is replaced takes the copy
    // out again and leaves the library as it was.
    // The business remembers each saved row's category for its description;
    // one that has never saved any stays without the key.
    std::optional<std::vector<Choice>> remembered = selected->remembered;
    if (!made.empty()) {
        remembered =
            bank::remember(remembered.value_or(std::vector<Choice>()), import.rows, import.checked);
    }
    // Throws while another job runs, since that job may be writing the index.
    mayCommit(false);
    // Filled by the job: the business with its new entries (and the kept
    // statement) in front, and how many it gained. The business is copied
    // there, not here: at 99,999 records the copy would hold the window.
    auto changed = std::make_shared<Firm>();
    auto added = std::make_shared<std::size_t>(0);
    const Library* library = &*lib;
    // Taken before `made` is moved into the job; the banner needs it afterwards.
    const std::size_t count = made.size();
    run(
        QCoreApplication::translate("Desk", "Importing bank statement").toStdString(),
        [library, all = snapshot(), changed, added, at = static_cast<std::size_t>(pos), keep,
         document, file = import.file, digest = import.digest, made = std::move(made),
         remembered = std::move(remembered)](Progress& progress) mutable {
            Firm business = (*all)[at];
            business.remembered = std::move(remembered);
            Library::Attached attached;
            if (keep) {
                attached = library->attach({file}, document, business, &progress);
            }
            try {
                // The file is copied from disk a second time here, long after it was read for the
                // preview. The attached document stands in front of the records, and its digest
                // must equal that of the bytes the rows came from.
                if (keep && business.records.front().hash != digest) {
                    // The entries come from the bytes that were read; keep only those.
                    throw Problem(QB_SENTENCE(
                        "Core", "The bank statement changed after it was read. Import it again."));
                }
                if (keep) {
                    // Each entry refers to the kept statement that proves it.
                    for (Record& entry : made) {
                        // The id must be taken while the statement is still the first record; the
                        // insertion below puts the entries in front of it.
                        entry.statement = business.records.front().id;
                    }
                }
                business.records.insert(business.records.begin(), made.begin(), made.end());
                *added = made.size() + (keep ? 1 : 0);
                *changed = std::move(business);
                // The other businesses are read from the snapshot, and only the part at `at`
                // points to the new one, so `changed` must be filled before the save.
                std::vector<codec::Part> next = Library::parts(*all);
                next[at] = {changed.get()};
                library->save({.firms = next, .attached = &attached, .progress = &progress});
            } catch (...) {
                Library::discard(attached);
                throw;
            }
        },
        [this, changed, added, at = static_cast<std::size_t>(pos), count, keep, last,
         step = bankImportName(text::toValidUtf8(import.file.filename().native()))] {
            // Runs after the job has saved. `added` counts the kept statement as well as the
            // entries, while the banner's count covers the entries alone.
            adoptFront(std::move(*changed), at, *added, step);
            // Clears the banner and the filters, so it has to come before the new banner is set.
            reset();
            if (last) {
                year = *last;
            }
            page = Page::files;
            banner = QCoreApplication::translate(
                         "Desk", "Saved %n entries from the bank statement.", nullptr, int(count))
                         .toStdString();
            if (keep) {
                banner += QCoreApplication::translate("Desk",
                                                      " The statement is kept as a verified copy.")
                              .toStdString();
            }
            statement.reset();
            modal.reset();
        });
}

} // namespace quillbox
