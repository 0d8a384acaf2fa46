#pragma once

#include "storage/fd.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace quillbox {
class Progress;
}

// The few functions through which the core reads and writes files. Every
// failure raises SystemError with a sentence naming the file and the reason.
// Threads: every function is safe from any thread (the window's, the desk's
// job thread, the copies' fsync worker, the words reader); they keep no
// state of their own and only read the seam's table. Two threads must not
// write the same target at once: the library's lock and the desk's one job
// at a time see to that.
namespace quillbox::files {

using Path = std::filesystem::path;

// Inside the library every mode and every folder fsync must succeed. Outside
// it (export folders, the calendar file) EPERM/ENOTSUP/EOPNOTSUPP from fchmod
// and EINVAL/ENOTSUP/EOPNOTSUPP from a folder fsync count as done, because
// FAT sticks and network shares refuse them.
enum class Place { library, outside };

// Outside the library some file systems refuse what does not apply to them:
// fchmod on FAT gives EPERM/ENOTSUP/EOPNOTSUPP, a folder fsync on a network
// share EINVAL/ENOTSUP/EOPNOTSUPP. Whether the failure `code` counts as done.
bool tolerated(Place place, int code, std::initializer_list<int> codes);

// Temporary files are named tempPrefix + random + tempSuffix, in the target's
// folder; nothing else is ever swept. The random part is ASCII letters, digits
// and hyphens.
inline constexpr std::string_view tempPrefix = ".quillbox-";
inline constexpr std::string_view tempSuffix = ".tmp";
bool isTemporary(std::string_view fileName);
// A fresh name of that pattern (16 random lower-case hex digits between).
std::string temporaryName();

// Reads a whole regular file of at most `limit` bytes (a stored form: the
// index, a plan, a backup's "Business.json"). Opens with O_NONBLOCK (a FIFO
// never hangs) and checks the descriptor is a regular file: a folder, FIFO,
// device or socket raises SystemError naming the file and what it is
// ("Could not open “library.json”: Is a directory."). Reads at most limit + 1 bytes.
// Returns nothing when the file holds more than `limit` bytes. The returned
// string keeps codec::padding bytes of spare capacity. With `progress`, the
// file's size is planned and each 1 MiB read is reported and a progress point.
std::optional<std::string> read(const Path& file, std::size_t limit, Progress* progress = nullptr);

// Replaces `target` atomically and durably: a new temporary file (O_EXCL,
// 0600) in the same folder, every byte written, fsync, rename over the
// target, fsync of the folder. On any failure the temporary file is removed
// and the old target is left as it was. From just before the rename until
// the folder's fsync has succeeded, the old file also has a second name of
// the temporary pattern (a hard link), so that a failed fsync can put it
// back; that name is removed once the fsync succeeded, and a crash in between
// leaves it for the sweep of leftovers. With `progress`, the rename is the
// commit point: Progress::commit runs just before it, so a stop asked until
// then raises Stopped as a failure would. `beforeRename`, when given, runs
// after the commit point, once the new file is written and synced, just
// before the rename: what it raises fails the write as any failure does.
// `keepOld`, when given, is offered the old file's second name (in the opened
// folder) once the new file is durable: when it returns true it has taken
// the name (given it one of its own), which is then left alone.
void write(const Path& target, std::string_view bytes, Place place, Progress* progress = nullptr,
           const std::function<void()>& beforeRename = {},
           const std::function<bool(int folder, const std::string& name)>& keepOld = {});

// Writes all of `bytes` at the descriptor's position, going on after short
// writes and interrupted calls. Raises SystemError "Could not <action>
// “<name>”: <reason>."; a write that makes no progress counts as EIO.
void writeAll(int fd, std::string_view bytes, const Path& name, std::string_view action = "write");
// One read through the seam, repeated while a signal interrupts it: the count
// read, 0 at the end of the file, or -1 with errno set.
ssize_t readSome(int fd, void* buffer, std::size_t size) noexcept;
// The name an opened descriptor was reached by, for messages about a file
// known only by its descriptor; "file" when the system does not say.
Path nameOf(int fd);
// The size of the file at `path` (links followed); nothing when there is no
// such file or it cannot be examined.
std::optional<std::uintmax_t> sizeOf(const Path& path);

// Renames `from` to `to` without ever replacing an entry at `to`
// (RENAME_NOREPLACE; where the file system refuses the flag, the rename is
// made only while `to` is absent). Raises SystemError "Could not create
// “<to>”: <reason>." ("File exists" when `to` is taken).
void publish(const Path& from, const Path& to);

// Creates one folder with mode 0700 (set exactly with fchmod on the opened
// folder). Raises SystemError when it exists or cannot be made.
void makeFolder(const Path& folder, Place place);
// Creates `folder` and any missing parents, each with 0700; an existing
// folder is accepted as it is. Returns the folders it created, outermost
// first, so the caller can fsync their parents or remove them.
std::vector<Path> makeFolders(const Path& folder, Place place);
// fsync of a folder, so entries created or renamed in it survive a crash.
void syncFolder(const Path& folder, Place place);

// Whether any entry exists at `path`, without following a final link (a
// dangling link counts as present).
bool present(const Path& path);
// Names of the entries of an opened folder, "." and ".." left out; empty when
// it cannot be read, also when reading fails part-way. Names are collected
// first, so callers may remove entries while they walk them. May be called
// again on the same descriptor (each call lists from the start); safe from
// any thread for distinct descriptors.
std::vector<std::string> names(int folder) noexcept;
// Removes a file or a whole tree; never follows links; ignores failures.
void remove(const Path& path) noexcept;
// The same for the entry `name` of the opened folder `folder`.
void removeAt(int folder, const std::string& name) noexcept;

// For code that walks opened folders itself (verification, restore): each
// returns what the system returned, with errno set on failure, so callers
// keep their own sentences. Safe from any thread.
// Opens `folder` read-only as a folder; `followLink` false refuses a final
// link (ELOOP).
Fd openFolder(const Path& folder, bool followLink) noexcept;
// Opens the entry `name` of the opened folder `folder` as a folder, never
// through a link.
Fd openFolderAt(int folder, const std::string& name) noexcept;
// What is at `path` (a final link followed or not), at the entry `name` of an
// opened folder (never followed), or behind an opened descriptor.
bool statPath(const Path& path, struct stat& info, bool followLink) noexcept;
bool statAt(int folder, const std::string& name, struct stat& info) noexcept;
bool statOf(int fd, struct stat& info) noexcept;
// Creates the folder `name` in the opened folder `folder` with mode 0700 (set
// exactly, the umask left out) and returns it opened; on failure nothing is
// left behind and the returned descriptor is invalid.
Fd makeFolderAt(int folder, const std::string& name) noexcept;
// fsync of an opened folder; raises SystemError "Could not save changes to
// “<name>”: …." unless `place` tolerates the failure (see syncFolder).
void syncFolder(int folder, const Path& name, Place place);

// Opens a source document for reading once, with O_NOFOLLOW | O_NONBLOCK, and
// checks the opened descriptor is a regular file. A link, folder, FIFO,
// device or socket raises Problem(messages::notRegular).
Fd openSource(const Path& file);
// The same relative to an opened folder (restore reads "Documents" this way).
Fd openSourceAt(int folder, const std::string& name);

} // namespace quillbox::files
