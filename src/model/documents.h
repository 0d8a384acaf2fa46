#pragma once

#include "model/firm.h"
#include "model/sentence.h"

#include <array>
#include <string_view>
#include <unordered_set>

// Which files a business keeps as documents, and when a file is one it
// already keeps.
namespace quillbox::documents {

// The accepted extensions, in lower case.
inline constexpr std::array<std::string_view, 18> types{
    "pdf", "png",  "jpg",  "jpeg", "tif", "tiff",    "heic",  "csv", "txt",
    "rtf", "xlsx", "docx", "ods",  "odt", "numbers", "pages", "qbo", "ofx"};

// The sentences that name accepted types: each names only types of `types`.
inline constexpr std::string_view unsupported =
    QB_SENTENCE("Core", "Unsupported file format. Export as a PDF or CSV first.");
inline constexpr std::string_view statementNotKept = QB_SENTENCE(
    "Core",
    "Quillbox keeps statements as PDF, CSV, OFX or QBO files; this one stays only in its folder.");

// True when `extension` is one of `types` exactly (already in lower case).
bool acceptedType(std::string_view extension);
// True when the extension of `filename`, in lower case, is one of `types`.
bool acceptedName(std::string_view filename);

// The digests of the documents a business keeps (archived ones and those of
// every year included), so that a file is never kept twice in one business.
class Digests final {
public:
    explicit Digests(const Firm& firm, std::size_t more = 0);
    // True when a document with `digest` is kept. The text must outlive
    // this set when it is added.
    bool has(std::string_view digest) const { return sums_.contains(digest); }
    void add(std::string_view digest) { sums_.insert(digest); }

private:
    std::unordered_set<std::string_view> sums_;
};

} // namespace quillbox::documents
