#include "exchange/restore.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/progress.h"
#include "storage/sys.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace quillbox {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t jsonLimit = std::size_t{1} << 30;
constexpr const char* unsupported = "Unsupported backup folder.";

// What the backup's "Documents" entry is: absent, or a real folder whose
// identity (device and inode, read without following a link) is kept so the
// later open can prove it is the same folder.
struct Folder {
    bool present = false;
    int error = ENOENT; // why the existence test found nothing
    dev_t dev = 0;
    ino_t ino = 0;
};

Folder inspect(const fs::path& documents) {
    struct stat info {};
    // The existence test follows links, so a link to nothing counts as nothing.
    if (sys::table().stat(documents.c_str(), &info) != 0)
        return {false, errno};
    if (sys::table().lstat(documents.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        throw Problem(unsupported);
    return {true, 0, info.st_dev, info.st_ino};
}

Fd openDocuments(const fs::path& documents, const Folder& seen) {
    // Records name stored files, but the backup has no folder of them.
    if (!seen.present)
        throw SystemError::of("open", documents, seen.error);
    int fd =
        sys::table().open(documents.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        int code = errno;
        // ELOOP: the entry became a link after it was looked at.
        if (code == ELOOP)
            throw Problem(unsupported);
        throw SystemError::of("open", documents, code);
    }
    Fd folder(fd);
    struct stat info {};
    if (sys::table().fstat(folder.get(), &info) != 0)
        throw SystemError::of("read", documents, errno);
    if (info.st_dev != seen.dev || info.st_ino != seen.ino)
        throw Problem(unsupported);
    return folder;
}

} // namespace

Firm restoreFirm(const Library& lib, const fs::path& folder, Progress* progress) {
    auto bytes = files::read(folder / "Business.json", jsonLimit);
    if (!bytes)
        throw Problem("This backup’s “Business.json” is larger than 1 GiB, so it cannot be "
                      "restored.");
    Firm firm = codec::decodeFirm(*bytes, "Business.json");
    bytes.reset();
    Library::validate(firm);
    firm.id = Uuid::random();
    firm.name += " (restored)";

    const fs::path documents = folder / "Documents";
    const Folder seen = inspect(documents);

    bool stored = false;
    for (const auto& rec : firm.records)
        stored = stored || !rec.filename.empty();
    if (!stored)
        return firm;

    // Validation allows only extensions from `types`, so a leaf is always the
    // id, a full stop and letters; this check keeps it a plain name even if
    // that rule ever changes.
    for (const auto& rec : firm.records) {
        std::string leaf = rec.leaf();
        if (!rec.filename.empty() && leaf.find('/') != std::string::npos)
            throw Problem(std::string(messages::invalidLibrary));
    }

    Fd source = openDocuments(documents, seen);
    const fs::path target = lib.root() / firm.id.text();
    if (progress) {
        std::uint64_t total = 0;
        std::uint64_t count = 0;
        for (const auto& rec : firm.records) {
            struct stat info {};
            if (rec.filename.empty())
                continue;
            ++count;
            if (sys::table().fstatat(source.get(), rec.leaf().c_str(), &info,
                                     AT_SYMLINK_NOFOLLOW) == 0)
                total += static_cast<std::uint64_t>(info.st_size);
        }
        progress->plan(2 * total, count);
    }
    try {
        for (const auto& rec : firm.records) {
            if (rec.filename.empty())
                continue;
            progress::nextFile(progress);
            lib.copy(files::openSourceAt(source.get(), rec.leaf()), lib.file(firm, rec), rec.hash,
                     files::Place::library, progress);
        }
    } catch (...) {
        files::remove(target);
        throw;
    }
    return firm;
}

} // namespace quillbox
