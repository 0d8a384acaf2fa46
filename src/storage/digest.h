#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

class Progress;

// Every function here is safe from any thread at once: each call has its own
// digest context and buffer (the library check's and the words reader's
// threads use them side by side).

// SHA-256 of a file's whole content as 64 lower-case hex digits, streamed in
// 1 MiB blocks. Follows links; a device, FIFO or socket (after following)
// raises Problem(messages::notRegular) without reading. Raises SystemError
// when the file cannot be opened or read. The file is always closed.
// With `progress`, each block read is reported and is a progress point.
std::string digest(const std::filesystem::path& file, Progress* progress = nullptr);
// The same over an open descriptor, read from its current position to the end.
std::string digest(int fd);
// The same, naming `name` in the sentence of a failure.
std::string digest(int fd, const std::filesystem::path& name, Progress* progress = nullptr);
// SHA-256 of bytes already in memory, in the same text form.
std::string digestOf(std::string_view bytes);
// A finished digest's bytes as lower-case hex digits, the form every digest takes.
std::string hexDigest(const unsigned char* sum, unsigned int length);

} // namespace quillbox
