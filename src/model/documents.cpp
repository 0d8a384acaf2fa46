/*
 * Decides by a file's extension whether it can be kept as a document, and collects the digests of
 * a business's records to recognise a second copy.
 */
#include "model/documents.h"

#include "model/text.h"

#include <algorithm>

namespace quillbox::documents {

namespace {

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The longest accepted extension: a longer one needs no lowering to be refused.
constexpr std::size_t longestType =
    std::max_element(types.begin(), types.end(), [](std::string_view a, std::string_view b) {
        return a.size() < b.size();
    })->size();

} // namespace

bool acceptedType(std::string_view extension) {
    return std::find(types.begin(), types.end(), extension) != types.end();
}

bool acceptedName(std::string_view filename) {
    const std::string_view extension = text::extension(filename);
    if (ascii(extension)) {
        // This bound also keeps the loop below inside its 7-place array ("numbers" is the longest
        // type); "PDF" fills 3 places, and just those are compared.
        if (extension.size() > longestType) {
            return false;
        }
        std::array<char, longestType> lowered{};
        for (std::size_t i = 0; i < extension.size(); ++i) {
            lowered[i] = text::lowerAscii(extension[i]);
        }
        return acceptedType(std::string_view(lowered.data(), extension.size()));
    }
    return acceptedType(text::lower(extension));
}

// The set views the records' own hash texts, so they must stay in place and unchanged while it is
// used.
Digests::Digests(const Firm& firm, std::size_t more) {
    sums_.reserve(firm.records.size() + more);
    for (const auto& record : firm.records) {
        // An empty hash, if added, would make has("") true.
        if (!record.hash.empty()) {
            sums_.insert(record.hash);
        }
    }
}

} // namespace quillbox::documents
