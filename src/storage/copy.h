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

} // namespace quillbox
