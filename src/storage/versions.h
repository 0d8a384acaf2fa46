#pragma once

#include "model/firm.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The earlier versions of the index, in the folder "versions" of the library
// (0700). Each save keeps the index it replaces: the second name the old
// index has while it is replaced becomes the version, so keeping it costs a
// rename and no copy.
// Later upkeep compresses all but the newest with zstd, each against a full
// compressed version it names (an anchor), and prunes: the last `lastKept`,
// and the newest of each of the last `daysKept` days, all together within
// `sizeFactor` times the size of the current index.
//
// Names in the folder, <stamp> being the time kept in microseconds since the
// epoch, 20 digits:
//   <stamp>.json            the index as it was (its old file)
//   <stamp>.zst             the same, compressed whole (an anchor)
//   <stamp>-<anchor>.zst    compressed against the anchor <anchor>
//   <stamp>.base.zst        an anchor that is no longer a version of its own,
//                           kept while a version is compressed against it
// Every file is written under a temporary name, synced and renamed, so a
// kill at any point leaves each version readable; the load sweeps the rest.
namespace quillbox::versions {

using Path = std::filesystem::path;

inline constexpr std::string_view folderName = "versions";
inline constexpr std::size_t lastKept = 50;
inline constexpr int daysKept = 30;
inline constexpr std::uintmax_t sizeFactor = 5;

// One version, as listed.
struct Version {
    std::int64_t micros = 0; // when it was kept, microseconds since the epoch
    std::string file;        // its name in the folder
    std::uintmax_t bytes = 0;
};

// The versions in the folder of `root`, newest first (the hidden anchors left
// out). Empty when there is no folder. Never raises.
std::vector<Version> list(const Path& root) noexcept;

// The index text of `version`. Raises SystemError when a file cannot be read,
// DecodeError when it is not a whole version (a damaged or truncated
// compression, a missing anchor) or larger than `limit`.
std::string read(const Path& root, const Version& version, std::size_t limit);

// Makes `name`, the second name the index replaced keeps in the opened
// library folder `root` (files::write's keepOld), a version: renamed into
// the folder (made 0700 when absent, its parent synced), which is synced.
// Returns false, changing nothing, when that cannot be done; never raises.
bool adopt(int root, const std::string& name) noexcept;

// The text of the anchor last decompressed, reused by the next upkeep.
struct Cache {
    std::string stamp;
    std::string text;
};

// Compresses every plain version but the newest, then prunes as above,
// against `indexBytes`, the size of the current index; `now` decides the
// days. Removes leftover temporary files of the folder. Never raises: what
// fails stays as it was (a version left plain, a version not yet removed).
void upkeep(const Path& root, std::uintmax_t indexBytes, std::int64_t now, Cache& cache) noexcept;

// A version that could not be read, and why.
struct Unreadable {
    std::string file;
    std::string reason;
};
// `current`, each business with the records that have a stored copy and that
// only earlier versions of `root` name appended (once each), then the
// businesses only earlier versions hold, with those records alone: what the
// library must keep and the check must verify. The versions that cannot be
// read go to `unreadable` (when given). Raises only std::bad_alloc.
std::vector<Firm> withEarlier(const Path& root, const std::vector<Firm>& current,
                              std::vector<Unreadable>* unreadable = nullptr);

// The time now in microseconds since the epoch.
std::int64_t nowMicros() noexcept;

} // namespace quillbox::versions
