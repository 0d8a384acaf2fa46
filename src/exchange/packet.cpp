/*
 * Builds an export folder for one firm: copies of the stored documents, an index with a row per
 * listed record, and either a plain-text summary of one year or the whole firm encoded as JSON.
 * The helpers only produce strings, while exportFirm does all the disk work. Its order matters:
 * documents are copied and synced, the text files are written, the work folder is synced, and only
 * then does the rename make the result visible. Copies and index rows come from one loop over one
 * list, so they agree.
 */
#include "exchange/packet.h"

#include "exchange/format.h"
#include "model/codec.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/uuid.h"
#include "storage/files.h"
#include "storage/progress.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace quillbox {

namespace {

using files::Place;
namespace fs = std::filesystem;

// An int64 needs at most 20 characters with its sign, so the buffer always suffices and the error
// code of to_chars need not be read.
std::string decimal(std::int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

const std::vector<std::string> headers(indexColumns.begin(), indexColumns.end());

// The cells must stay in the order of indexColumns, because the header row is made from that array
// and nothing else ties the two together. A record without a file leaves its original name and its
// copy path empty.
std::string row(const Record& rec) {
    std::string copy = rec.filename.empty() ? std::string() : "Documents/" + rec.leaf();
    return csv({rec.title,
                rec.year == permanentYear ? std::string(permanentToken) : decimal(rec.year),
                rec.posted ? dayString(*rec.posted, "yyyy-MM-dd") : std::string(),
                std::string(rec.category.token()), std::string(token(rec.mode)),
                rec.mode == Mode::record ? std::string() : usd(rec.cents), rec.note, rec.filename,
                copy, rec.hash});
}

std::string summary(const Firm& firm, const std::string& label, std::int64_t year,
                    std::size_t listed) {
    static constexpr const char* guidance =
        "Index.csv maps entries to copies in Documents. Permanent records are included. Amounts "
        "are user-entered. Check for gaps and duplicates before tax preparation. This is not a "
        "return or tax calculation.";
    const std::string lines[] = {firm.name,
                                 std::string(firm.structure.token()),
                                 firm.location,
                                 label,
                                 "",
                                 "Entered income (USD)  " + usd(firm.total(Mode::income, year)),
                                 "Entered expenses (USD)  " + usd(firm.total(Mode::expense, year)),
                                 "Files and entries  " + decimal(static_cast<std::int64_t>(listed)),
                                 "",
                                 guidance};
    std::string text;
    for (const auto& line : lines) {
        // Compares addresses, not contents, so the blank lines still get their separator; the text
        // ends without a line break.
        if (&line != &lines[0])
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace

fs::path exportFirm(const Library& lib, const Firm& firm, const fs::path& destination,
                    std::optional<std::int64_t> year, Progress* progress) {
    const std::string label = year ? "Tax packet " + decimal(*year) : "Business backup";
    const fs::path final =
        destination / ("Quillbox " + label + " " + Uuid::random().text().substr(0, 8));
    // The folder is built under the temporary-name pattern, so a run that is
    // killed half-way never leaves a folder that looks like a finished export.
    const fs::path work = destination / files::temporaryName();
    try {
        files::makeFolder(work, Place::outside);
    } catch (const SystemError& e) {
        // The temporary name means nothing to the user; name the destination.
        throw SystemError::of(QB_SENTENCE("Core", "create a folder in"), destination, e.code());
    }

    // Tells the handler which folder exists: the work folder before the rename, the final one
    // after it.
    bool published = false;
    try {
        const std::vector<Record> listed = year ? firm.report(*year) : firm.records;
        const fs::path documents = work / "Documents";
        std::string index = csv(headers);
        // Each copy is proved as it is made; their fsyncs (and those of
        // "Documents" and of the work folder) wait until all are written, so
        // one journal commit serves them all, and still precede the rename.
        if (progress) {
            std::uint64_t bytes = 0;
            std::uint64_t count = 0;
            for (const auto& rec : listed) {
                if (!rec.filename.empty()) {
                    ++count;
                    // A document whose size cannot be had counts as zero here, so planning goes on
                    // without it. Each byte is counted twice, once for the copy and once for the
                    // proof: files of 300 and 500 bytes plan 1600 bytes and 2 files.
                    bytes += files::sizeOf(lib.file(firm, rec)).value_or(0);
                }
            }
            progress->plan(2 * bytes, count);
        }
        CopyBatch batch(progress);
        for (const auto& rec : listed) {
            if (!rec.filename.empty()) {
                progress::nextFile(progress);
                lib.copy(lib.file(firm, rec), documents / rec.leaf(), rec.hash, Place::outside,
                         batch);
            }
            index += row(rec);
        }
        // Must come before the folder is published, or the final name could outlive a crash that
        // the documents' contents did not.
        batch.sync();
        files::write(work / "Index.csv", index, Place::outside);
        if (year)
            files::write(work / "Summary.txt", summary(firm, label, *year, listed.size()),
                         Place::outside);
        else
            files::write(work / "Business.json", codec::encode(firm), Place::outside);
        files::syncFolder(work, Place::outside);
        progress::commit(progress);
        // A folder that appeared under the final name meanwhile is never replaced.
        files::publish(work, final);
        // Set before the last sync: if that sync fails, the work name is already gone and the
        // handler has to remove the final folder instead.
        published = true;
        files::syncFolder(destination, Place::outside);
    } catch (...) {
        files::remove(published ? final : work);
        throw;
    }
    return final;
}

} // namespace quillbox
