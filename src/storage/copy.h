#pragma once

#include "storage/fd.h"
#include "storage/files.h"
#include "storage/library.h"

#include <filesystem>
#include <string>
#include <vector>

// The verified copy behind Library::copy and Library::attach; internal to storage.
namespace quillbox {

// Copies the open `source` (named `name` in messages) to the new file `dest`
// and proves the copy against `expected`, as Library::copy promises: the copy
// and every folder that gained entries are fsynced before it returns.
// `written` learns the destination as soon as this call has created it, so a
// caller's clean-up removes only what was written here. With `progress`, the
// bytes copied and proved are reported, each 1 MiB block a progress point.
void copyInto(Fd source, const std::filesystem::path& name, const std::filesystem::path& dest,
              const std::string& expected, files::Place place,
              std::vector<std::filesystem::path>* written, Progress* progress = nullptr);
// The same, leaving the proof and the fsyncs to `batch` (and reporting to its
// progress).
void copyInto(Fd source, const std::filesystem::path& name, const std::filesystem::path& dest,
              const std::string& expected, files::Place place,
              std::vector<std::filesystem::path>* written, CopyBatch& batch);

// The same into the folder `into` that the caller opened with
// openCopyFolder: the copy is created (O_EXCL, 0600) and proved relative to
// that descriptor, under the last component of `dest` (the rest of `dest`
// only names it in messages). `created` is set as soon as the file exists.
// `folders` gained entries with it, for the batch to fsync.
void copyAt(Fd source, const std::filesystem::path& name, int into,
            const std::filesystem::path& dest, const std::string& expected, files::Place place,
            bool& created, const std::vector<CopyBatch::Gained>& folders, CopyBatch& batch);

// The same for a source whose digest is not known yet (an import): the source
// is read once, and the SHA-256 of the bytes as they are copied is returned,
// the digest `batch` proves the copy against by reading it back from the file
// written (a copy of 4 MiB or more while it is written, on two more threads;
// a smaller one when the batch syncs). `name` is the path the source was
// opened by: once the copies are proved, the batch looks at it again, and a
// source whose identity, size or times changed since it was opened fails the
// batch with messages::failedVerification, as a copy that differs does.
std::string copyHashed(Fd source, const std::filesystem::path& name, int into,
                       const std::filesystem::path& dest, files::Place place, bool& created,
                       const std::vector<CopyBatch::Gained>& folders, CopyBatch& batch);

// The parents of the folders files::makeFolders made, each opened once (as
// the paths name them), for a batch to fsync: `held` keeps the descriptors
// until the batch has taken its own. Raises SystemError when one cannot be
// opened. Any thread.
std::vector<CopyBatch::Gained> openParents(const std::vector<std::filesystem::path>& made,
                                           std::vector<Fd>& held);

// Opens a folder copies go into, refusing a link or a file in its place with
// "“<folder>” is a link or a file, not a folder; nothing was copied into it."
Fd openCopyFolder(const std::filesystem::path& folder);

} // namespace quillbox
