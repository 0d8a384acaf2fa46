#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The copy of an import, which reads its source once; internal to storage.
namespace quillbox {

class Progress;

// Copies `in` from its position to its end into `out` in 1 MiB blocks and
// returns the SHA-256 of the bytes read (64 lower-case hex digits): the
// digest comes from the very bytes written, so the source is read once. The
// copy is not proved here. `wrote` runs after each block written. Progress:
// two bytes for each byte copied (the source's digest and the copy), each
// block a progress point. Raises SystemError "read" (`name`) or "copy"
// (`name`) for a failure of the file system.
std::string copyHashing(int in, int out, const std::filesystem::path& name, Progress* progress,
                        const std::function<void(std::size_t)>& wrote);

// The same, with the digest made on a second thread and the copy proved on a
// third while it is written: each block, once written, is read back through
// `proof` (the copy opened again for reading, at its start) and hashed, and
// the proof's digest must equal the source's. Memory: a few MiB of blocks.
// Progress as above, plus a byte for each byte proved; every report and
// progress point is on the calling thread, and a stop there ends both
// threads before Stopped goes on. Raises Problem(messages::failedVerification)
// when the copy read back differs (or is longer), SystemError "read" (`dest`)
// when it cannot be read back. Returns nothing, having read and written
// nothing, when no thread can be started.
std::optional<std::string> copyProving(int in, int out, int proof,
                                       const std::filesystem::path& name,
                                       const std::filesystem::path& dest, Progress* progress,
                                       const std::function<void(std::size_t)>& wrote);

} // namespace quillbox
