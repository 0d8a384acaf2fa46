#include "exchange/restore.h"

#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/copy.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/progress.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace quillbox {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t jsonLimit = std::size_t{1} << 30;
constexpr const char* unsupported = QB_SENTENCE("Core", "Unsupported backup folder.");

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
    if (!files::statPath(documents, info, true))
        return {false, errno};
    if (!files::statPath(documents, info, false) || S_ISLNK(info.st_mode))
        throw Problem(unsupported);
    return {true, 0, info.st_dev, info.st_ino};
}

Fd openDocuments(const fs::path& documents, const Folder& seen) {
    // Records name stored files, but the backup has no folder of them.
    if (!seen.present)
        throw SystemError::of(QB_SENTENCE("Core", "open"), documents, seen.error);
    Fd folder = files::openFolder(documents, false);
    if (!folder) {
        int code = errno;
        // ELOOP: the entry became a link after it was looked at.
        if (code == ELOOP)
            throw Problem(unsupported);
        throw SystemError::of(QB_SENTENCE("Core", "open"), documents, code);
    }
    struct stat info {};
    if (!files::statOf(folder.get(), info))
        throw SystemError::of(QB_SENTENCE("Core", "read"), documents, errno);
    if (info.st_dev != seen.dev || info.st_ino != seen.ino)
        throw Problem(unsupported);
    return folder;
}

// A new folder of the temporary pattern in the library folder, made and
// made durable there, for the documents of `firm`.
Library::Attached stage(const Library& lib, const Firm& firm, const fs::path& backup) {
    Library::Attached staged;
    staged.into = files::openFolder(lib.root(), true);
    if (!staged.into)
        throw SystemError::of(QB_SENTENCE("Core", "open"), lib.root(), errno);
    staged.folder = lib.root() / firm.id.text();
    staged.backup = backup;
    const std::string name = files::temporaryName();
    if (!files::makeFolderAt(staged.into.get(), name))
        throw SystemError::of(QB_SENTENCE("Core", "restore"), backup, errno);
    staged.staged = name;
    try {
        files::syncFolder(staged.into.get(), lib.root(), files::Place::library);
    } catch (...) {
        Library::discard(staged);
        throw;
    }
    return staged;
}

} // namespace

Library::Attached stageCopies(const Library& lib, const Firm& firm, int source,
                              const fs::path& from, bool byFileName, Progress* progress) {
    if (progress) {
        std::uint64_t total = 0;
        std::uint64_t count = 0;
        for (const auto& rec : firm.records) {
            struct stat info {};
            if (rec.filename.empty())
                continue;
            ++count;
            if (files::statAt(source, rec.leaf(), info))
                total += static_cast<std::uint64_t>(info.st_size);
        }
        progress->plan(2 * total, count);
    }
    Library::Attached made = stage(lib, firm, from);
    try {
        const fs::path work = lib.root() / made.staged;
        const Fd into = files::openFolderAt(made.into.get(), made.staged);
        if (!into)
            throw SystemError::of(QB_SENTENCE("Core", "restore"), from, errno);
        for (const auto& rec : firm.records) {
            if (rec.filename.empty())
                continue;
            progress::nextFile(progress);
            CopyBatch one(progress);
            bool created = false;
            copyAt(files::openSourceAt(source, rec.leaf()),
                   byFileName ? fs::path(rec.filename) : fs::path(rec.leaf()), into.get(),
                   work / rec.leaf(), rec.hash, files::Place::library, created, {}, one);
            one.sync();
        }
        // The copies' names, durable before the folder takes its own.
        files::syncFolder(into.get(), lib.root(), files::Place::library);
    } catch (...) {
        Library::discard(made);
        throw;
    }
    return made;
}

Firm restoreFirm(const Library& lib, const fs::path& folder, Library::Attached& staged,
                 Progress* progress, std::string_view mark) {
    auto bytes = files::read(folder / "Business.json", jsonLimit);
    if (!bytes)
        throw Problem(QB_SENTENCE(
            "Core", "This backup’s “Business.json” is larger than 1 GiB, so it cannot be "
                    "restored."));
    Firm firm = codec::decodeFirm(*bytes, "Business.json");
    bytes.reset();
    Library::validate(firm);
    firm.id = Uuid::random();
    firm.name += mark;

    const fs::path documents = folder / "Documents";
    const Folder seen = inspect(documents);

    bool stored = false;
    for (const auto& rec : firm.records)
        stored = stored || !rec.filename.empty();
    if (!stored)
        return firm;

    // Validation allows only extensions from documents::types, so a leaf is always the
    // id, a full stop and letters; this check keeps it a plain name even if
    // that rule ever changes.
    for (const auto& rec : firm.records) {
        std::string leaf = rec.leaf();
        if (!rec.filename.empty() && leaf.find('/') != std::string::npos)
            throw Problem(std::string(messages::invalidLibrary));
    }

    const Fd source = openDocuments(documents, seen);
    staged = stageCopies(lib, firm, source.get(), folder, false, progress);
    return firm;
}

} // namespace quillbox
