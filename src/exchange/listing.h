#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillbox {

class Progress;

// What the index of an exported folder lists, read strictly and in bounded
// memory: the index is read in 1 MiB blocks, and of each row only the
// fields that name a document are kept, each only as long as it can matter.
namespace listing {

// The most records a business holds, and so the most rows an index may have.
inline constexpr std::size_t maxRecords = 99'999;
// The longest title kept for the report, in bytes; a longer one is cut at a
// character and ends with "…".
inline constexpr std::size_t keptTitle = 256;

// One listed document: where it should be and what its digest should be.
struct Listed {
    std::string name;     // as listed ("Documents/…"); cut as a title is when `tooLong`
    std::string title;    // the entry's title
    std::string hash;     // as listed
    bool tooLong = false; // the name is longer than any name a folder can hold
};

// The documents listed by the "Index.csv" opened as `fd` (at `path`, for
// sentences), in its order.
// Rows of records without a stored file (an empty "Copy") list nothing,
// whatever their "SHA256" holds; blank lines are skipped. Raises
// Problem("This folder is not a Quillbox tax packet or backup.") when the
// first row is not the packet's header, DecodeError naming the line of a row
// that cannot be read (an open quote, text after a closing quote, another
// number of fields, a copy whose digest is not 64 hex digits), Problem when
// more than `maxRecords` rows list records, SystemError when reading fails,
// Stopped between blocks when a stop was asked through `progress`.
std::vector<Listed> readPacket(int fd, const std::filesystem::path& path, Progress* progress);

// The documents the records of the "Business.json" opened as `fd` name, in
// their order; records without a stored file name none. Raises Problem when
// the file is larger than 1 GiB or holds more than `maxRecords` records,
// DecodeError when it cannot be read as a business, SystemError when reading
// fails, Stopped between blocks when a stop was asked through `progress`.
std::vector<Listed> readBackup(int fd, const std::filesystem::path& path, Progress* progress);

} // namespace listing
} // namespace quillbox
