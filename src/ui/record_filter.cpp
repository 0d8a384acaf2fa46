/*
 * Keeps a folded, searchable copy of a list of records and answers which positions match a query.
 * update() builds the next listing, reusing what it holds for records whose id and revision are
 * unchanged; the texts, their starts, the facets and the listing stay parallel by position.
 * updateWords() then adds the texts of the documents, stamped with the version of the listing they
 * were built for. refilter() searches both buffers but leaves the document texts out while that
 * stamp is old, so updateWords() has to follow each change for them to be found.
 */
#include "ui/record_filter.h"

#include "model/text.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace quillbox::ui {

namespace {

// The searched fields joined by spaces, so that a needle without a space cannot match across two
// of them. The result goes through the same text::fold as the needle in refilter(); the 3 reserved
// bytes are the spaces.
std::string haystack(const Record& record) {
    std::string joined;
    joined.reserve(record.title.size() + record.filename.size() + record.note.size() +
                   record.category.shown().size() + 3);
    joined += record.title;
    joined += ' ';
    joined += record.filename;
    joined += ' ';
    joined += record.note;
    joined += ' ';
    joined += record.category.shown();
    return text::fold(joined);
}

} // namespace

bool RecordIndex::update(const Uuid& owner, const std::vector<Record>& records,
                         const Revisions& revisions) {
    // The Revisions object is compared by address, since the latest count of one object says
    // nothing about another's.
    const bool sameOwner = owner == listing_->owner && &revisions == source_;
    if (sameOwner && revisions.latest() == latest_) {
        return false;
    }
    const Listing& held = *listing_;
    // The change the desk describes, when it is the only one since the last
    // update: the records around its run keep their revisions, so none is
    // asked for again.
    const auto& span = revisions.last();
    // The span is used only if it starts at the state held here and its sizes add up: 10 held
    // records with 1 removed and 2 added must give 11. The bound on at + removed also keeps the
    // unsigned subtractions from wrapping. This has to be worked out before latest_ is overwritten
    // below.
    const bool follows = sameOwner && span && span->firm == owner && span->since == latest_ &&
                         span->at + span->removed <= held.records.size() &&
                         held.records.size() - span->removed + span->added == records.size();
    source_ = &revisions;
    latest_ = revisions.latest();
    auto next = std::make_shared<Listing>();
    next->owner = owner;
    next->revisions.reserve(records.size());
    Alignment kept;
    if (follows) {
        // With 10 held records and 1 removed at position 4, 4 stay in front and 5 at the back. If
        // 2 were added, only positions 4 and 5 are asked for their revisions.
        kept = {span->at, held.records.size() - span->at - span->removed};
        const auto heldRevisions = held.revisions.begin();
        next->revisions.insert(next->revisions.end(), heldRevisions,
                               heldRevisions + std::ptrdiff_t(kept.front));
        for (std::size_t i = kept.front; i < records.size() - kept.back; ++i) {
            next->revisions.push_back(revisions.of(records[i].id));
        }
        next->revisions.insert(next->revisions.end(),
                               held.revisions.end() - std::ptrdiff_t(kept.back),
                               held.revisions.end());
    } else {
        for (const Record& record : records) {
            next->revisions.push_back(revisions.of(record.id));
        }
        // Only the run between the records that stayed in place is looked
        // at closely: the records around it keep their folded texts, facets
        // and shared records.
        if (sameOwner) {
            kept = align(
                held, records.size(),
                [&records](std::size_t i) -> const Uuid& { return records[i].id; },
                [&next](std::size_t i) { return next->revisions[i]; },
                [](std::size_t) -> const Record* { return nullptr; });
        }
    }
    // The end of the changed run, in the held listing and in the new one; both runs begin at
    // kept.front.
    const std::size_t heldBack = held.records.size() - kept.back;
    const std::size_t nextBack = records.size() - kept.back;
    // The held texts of the run by id, for records that moved within it.
    std::unordered_map<Uuid, std::size_t, UuidHash> positions;
    if (sameOwner) {
        positions.reserve(heldBack - kept.front);
        for (std::size_t at = kept.front; at < heldBack; ++at) {
            positions.emplace(held.records[at]->id, at);
        }
    }
    std::string text;
    text.reserve(text_.size() + text_.size() / 16);
    // starts_ has one entry more than there are texts, the last being the buffer's length, so
    // starts_[kept.front] is where the kept front texts end.
    text.append(text_, 0, starts_[kept.front]);
    std::vector<std::size_t> starts(starts_.begin(),
                                    starts_.begin() + std::ptrdiff_t(kept.front) + 1);
    starts.reserve(records.size() + 1);
    std::vector<Facets> facets(facets_.begin(), facets_.begin() + std::ptrdiff_t(kept.front));
    facets.reserve(records.size());
    next->records.reserve(records.size());
    next->records.insert(next->records.end(), held.records.begin(),
                         held.records.begin() + std::ptrdiff_t(kept.front));
    // Categories only ever join the end, so the kept facets' ids stay right.
    std::vector<CategoryTerm> categories = sameOwner ? categories_ : std::vector<CategoryTerm>();
    std::unordered_map<CategoryTerm, std::uint32_t, TermHash> categoryIds;
    for (std::uint32_t id = 0; id < categories.size(); ++id) {
        categoryIds.emplace(categories[id], id);
    }
    for (std::size_t i = kept.front; i < nextBack; ++i) {
        const Record& record = records[i];
        const auto found = positions.find(record.id);
        // Same id and same revision: the folded text and the shared record are taken over.
        // Otherwise the text is folded again and the record copied.
        if (found != positions.end() && held.revisions[found->second] == next->revisions[i]) {
            text += folded(found->second);
            next->records.push_back(held.records[found->second]);
        } else {
            text += haystack(record);
            next->records.push_back(std::make_shared<const Record>(record));
        }
        // The NUL closes the text, and the next start is the byte after it; refilter() relies on
        // this to tell where a hit ends.
        text += '\0';
        starts.push_back(text.size());
        // An id is the category's index in `categories`, so a new one gets the current size and is
        // appended right after.
        const auto [id, added] =
            categoryIds.try_emplace(record.category, std::uint32_t(categories.size()));
        if (added) {
            categories.push_back(record.category);
        }
        facets.push_back(Facets{record.year, id->second, record.archived});
    }
    // The records after the run: their texts in one piece, their starts moved.
    const std::size_t from = starts_[heldBack];
    const std::size_t shift = text.size();
    text.append(text_, from, std::string::npos);
    // The start at heldBack is already in `starts` as the end of the run, so the loop begins one
    // later. If the tail began at 900 and now begins at 950, a start of 1000 becomes 1050.
    for (std::size_t at = heldBack + 1; at < starts_.size(); ++at) {
        starts.push_back(starts_[at] - from + shift);
    }
    facets.insert(facets.end(), facets_.begin() + std::ptrdiff_t(heldBack), facets_.end());
    next->records.insert(next->records.end(), held.records.begin() + std::ptrdiff_t(heldBack),
                         held.records.end());
    // Positions from kept.front up to nextBack were gone through one by one; those outside were
    // carried over unchanged.
    fresh_ = {kept.front, nextBack, !sameOwner};
    // The members are replaced only now, because the steps above read the old ones.
    text_ = std::move(text);
    starts_ = std::move(starts);
    facets_ = std::move(facets);
    categories_ = std::move(categories);
    release(std::exchange(listing_, std::move(next)));
    ++version_;
    return true;
}

// Rebuilds the document texts from scratch when the listing or the words have changed since the
// last call, and returns false when neither has.
bool RecordIndex::updateWords(const DocumentWords& words) {
    if (wordsFor_ == version_ && wordsGeneration_ == words.generation()) {
        return false;
    }
    wordsFor_ = version_;
    wordsGeneration_ = words.generation();
    std::string buffer;
    std::vector<std::size_t> starts{0};
    std::vector<int> owners;
    const auto& records = listing_->records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->filename.empty()) {
            continue;
        }
        // Records without a file or without a known text get no entry, so a text's number is not
        // its record's position. If only records 2 and 5 have texts, `owners` is {2, 5} and a hit
        // in text 1 belongs to record 5.
        if (const DocumentWords::Text* text = words.find(records[i]->hash)) {
            buffer += text->folded;
            buffer += '\0';
            starts.push_back(buffer.size());
            owners.push_back(int(i));
        }
    }
    words_ = std::move(buffer);
    wordStarts_ = std::move(starts);
    wordRecords_ = std::move(owners);
    return true;
}

void RecordIndex::clear() {
    if (listing_->records.empty() && listing_->owner == Uuid()) {
        return;
    }
    text_.clear();
    starts_ = {0};
    facets_.clear();
    categories_.clear();
    release(std::exchange(listing_, std::make_shared<Listing>()));
    // No Revisions object has a null address, so the next update() cannot take the early exit and
    // builds a full listing. The raised version puts the document texts out of use as well.
    source_ = nullptr;
    ++version_;
}

std::vector<int> RecordIndex::refilter(const RecordQuery& query) const {
    const std::size_t count = facets_.size();
    const bool anyCategory = !query.cat;
    std::uint32_t category = 0;
    if (!anyCategory) {
        const auto found = std::find(categories_.begin(), categories_.end(), *query.cat);
        // No record of this owner has had the category, so nothing can match.
        if (found == categories_.end()) {
            return {};
        }
        category = std::uint32_t(found - categories_.begin());
    }
    const auto kept = [&](std::size_t at) {
        const Facets& facets = facets_[at];
        // A record with year 0 passes for each year asked for: a query for 2023 keeps 2023 and 0
        // but drops 2022.
        return facets.archived == query.archived &&
               (query.allYears || facets.year == 0 || facets.year == query.year) &&
               (anyCategory || facets.category == category);
    };
    std::vector<int> rows;
    const std::string needle = query.query.empty() ? std::string() : text::fold(query.query);
    if (needle.empty()) {
        for (std::size_t at = 0; at < count; ++at) {
            if (kept(at)) {
                rows.push_back(int(at));
            }
        }
        return rows;
    }
    // One search through the whole buffer: each hit names the text it lies
    // in, which matches when the hit ends inside it; the search then goes on
    // from the next text. A hit across the end of a text (a NUL in the
    // needle) goes on from the next byte.
    const auto search = [&](const std::string& buffer, const std::vector<std::size_t>& starts,
                            const auto& owner, std::vector<int>& out) {
        const char* const begin = buffer.data();
        const std::size_t size = buffer.size();
        const std::size_t texts = starts.size() - 1;
        std::size_t from = 0;
        std::size_t at = 0;
        while (at < texts) {
            // memmem works by length, so the NULs between the texts do not stop it.
            const void* hit = ::memmem(begin + from, size - from, needle.data(), needle.size());
            if (!hit) {
                break;
            }
            const std::size_t found = std::size_t(static_cast<const char*>(hit) - begin);
            while (starts[at + 1] <= found) {
                ++at;
            }
            // Strictly less, because the last byte before the next start is the NUL. For "abc" and
            // "abd" the starts are 0, 4 and 8; "bd" is found at 5 and ends at 7, before 8, so it
            // belongs to text 1.
            if (found + needle.size() < starts[at + 1]) {
                const std::size_t record = owner(at);
                if (kept(record)) {
                    out.push_back(int(record));
                }
                // One hit is enough for a text, so each is reported at most once and in ascending
                // order.
                ++at;
                from = starts[at];
            } else {
                from = found + 1;
            }
        }
    };
    search(
        text_, starts_, [](std::size_t at) { return at; }, rows);
    // Document texts built for another version hold positions in another listing, so they are not
    // searched.
    if (wordRecords_.empty() || wordsFor_ != version_) {
        return rows;
    }
    std::vector<int> inside;
    search(
        words_, wordStarts_, [this](std::size_t at) { return std::size_t(wordRecords_[at]); },
        inside);
    if (inside.empty()) {
        return rows;
    }
    std::vector<int> both;
    both.reserve(rows.size() + inside.size());
    // set_union needs both lists sorted, which the search and the ascending wordRecords_ ensure. A
    // record found in both appears once: {1, 4} and {2, 4} give {1, 2, 4}.
    std::set_union(rows.begin(), rows.end(), inside.begin(), inside.end(),
                   std::back_inserter(both));
    return both;
}

} // namespace quillbox::ui
