#include "ui/record_filter.h"

#include "model/text.h"

namespace quillbox::ui {

bool same(const Record& a, const Record& b) {
    return a.id == b.id && a.title == b.title && a.category == b.category && a.year == b.year &&
           a.note == b.note && a.mode == b.mode && a.cents == b.cents && a.filename == b.filename &&
           a.hash == b.hash && a.archived == b.archived && a.posted == b.posted;
}

namespace {

bool sameText(const Record& a, const Record& b) {
    return a.title == b.title && a.filename == b.filename && a.note == b.note &&
           a.category == b.category;
}

std::string haystack(const Record& record) {
    std::string joined;
    joined.reserve(record.title.size() + record.filename.size() + record.note.size() +
                   record.category.size() + 3);
    joined += record.title;
    joined += ' ';
    joined += record.filename;
    joined += ' ';
    joined += record.note;
    joined += ' ';
    joined += record.category;
    return text::fold(joined);
}

} // namespace

bool RecordIndex::update(const std::vector<Record>& records) {
    const std::vector<Record>& held = *records_;
    if (held.size() == records.size()) {
        bool equal = true;
        for (std::size_t i = 0; equal && i < records.size(); ++i) {
            equal = same(held[i], records[i]);
        }
        if (equal) {
            return false;
        }
    }
    // A new entry is inserted at the front, which shifts every position: the
    // folded text is reused whenever the record at the matching position from
    // the end, or at the same position, has the same text.
    std::vector<std::string> folded(records.size());
    const std::size_t offset = records.size() >= held.size() ? records.size() - held.size() : 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i < held.size() && sameText(held[i], records[i])) {
            folded[i] = folded_[i];
        } else if (i >= offset && i - offset < held.size() &&
                   sameText(held[i - offset], records[i])) {
            folded[i] = folded_[i - offset];
        } else {
            folded[i] = haystack(records[i]);
        }
    }
    folded_ = std::move(folded);
    records_ = std::make_shared<const std::vector<Record>>(records);
    return true;
}

void RecordIndex::clear() {
    update({});
}

std::vector<int> RecordIndex::refilter(const RecordQuery& query) const {
    const std::vector<Record>& records = *records_;
    const bool anyCategory = query.cat == "All categories";
    const std::string needle = query.query.empty() ? std::string() : text::fold(query.query);
    std::vector<int> rows;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        if (record.archived != query.archived) {
            continue;
        }
        if (!query.allYears && record.year != 0 && record.year != query.year) {
            continue;
        }
        if (!anyCategory && record.category != query.cat) {
            continue;
        }
        if (!needle.empty() && folded_[i].find(needle) == std::string::npos) {
            continue;
        }
        rows.push_back(int(i));
    }
    return rows;
}

} // namespace quillbox::ui
