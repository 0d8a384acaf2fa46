#pragma once

#include "desk/revisions.h"
#include "desk/words.h"
#include "model/record.h"
#include "model/vocabulary.h"
#include "ui/listing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::ui {

// What the documents and archive pages filter by.
struct RecordQuery {
    bool archived = false; // the archive page lists archived entries, the others active ones
    bool allYears = false;
    std::int64_t year = 0;
    std::optional<CategoryTerm> cat; // nothing: every category
    std::string query;               // as typed: not trimmed
};

// The records of one business with each record's search text folded once:
// title, filename, note and category joined by single spaces, case-folded
// (accents kept). Rebuilt only when the records change, so a keystroke costs
// one substring search through the folded texts, which lie end to end in one
// buffer, and one pass over a compact table of the other filters' fields.
class RecordIndex final {
public:
    // Brings the index up to date with `records`, those of the business
    // `owner`, whose revisions `revisions` holds. Does nothing while neither
    // the business nor any revision changed; otherwise refolds the records
    // whose id and revision it does not hold. Returns true when anything
    // changed.
    bool update(const Uuid& owner, const std::vector<Record>& records, const Revisions& revisions);
    void clear();
    // The positions of the records that the last update which changed
    // anything did not take over from what it held, [from, to): all of them
    // (`whole`) for another business or the first update.
    struct Fresh {
        std::size_t from = 0;
        std::size_t to = 0;
        bool whole = true;
    };
    Fresh fresh() const { return fresh_; }

    // Takes the words of the held records' documents from `words`; rebuilds
    // only when the records or the words changed. Returns true when anything
    // changed.
    bool updateWords(const DocumentWords& words);

    // Positions, in stored order, of the records that match `query`: by
    // their own text or by the words inside their document.
    std::vector<int> refilter(const RecordQuery& query) const;

    // The records as last updated, shared with the list model so that it never
    // points into the desk's list.
    std::shared_ptr<const Listing> listing() const { return listing_; }

private:
    // What the page, year and category filters look at, for each record.
    struct Facets {
        std::int64_t year;
        std::uint32_t category; // into categories_
        bool archived;
    };
    std::string_view folded(std::size_t at) const {
        return std::string_view(text_).substr(starts_[at], starts_[at + 1] - starts_[at] - 1);
    }

    std::shared_ptr<const Listing> listing_ = std::make_shared<Listing>();
    // What the last update saw: the revisions it read and their latest change.
    const Revisions* source_ = nullptr;
    std::uint64_t latest_ = 0;
    // The folded texts, each followed by a NUL; record i's starts at
    // starts_[i], and starts_ holds one more entry, the buffer's end.
    std::string text_;
    std::vector<std::size_t> starts_{0};
    std::vector<Facets> facets_;
    std::vector<CategoryTerm> categories_; // each category once
    // The folded words of the documents that have any, end to end as
    // `text_`; wordRecords_[k] is the position of the k-th document's record.
    std::string words_;
    std::vector<std::size_t> wordStarts_{0};
    std::vector<int> wordRecords_;
    std::uint64_t wordsGeneration_ = 0;
    Fresh fresh_;
    std::uint64_t version_ = 1;  // counts the changes of the records
    std::uint64_t wordsFor_ = 0; // the version the words were taken for
};

} // namespace quillbox::ui
