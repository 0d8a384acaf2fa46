/*
 * Makes a new business out of an earlier version of one, staging copies of its stored documents
 * from the folder of the old id.
 */
#include "exchange/earlier.h"

#include "exchange/restore.h"
#include "model/messages.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "storage/files.h"

#include <cerrno>

namespace quillbox {

Firm restoreEarlier(const Library& lib, Firm firm, Library::Attached& staged, Progress* progress,
                    std::string_view mark) {
    Library::validate(firm);
    // Taken before the id is replaced, since the library's folder still bears the old one.
    const std::string from = firm.id.text();
    firm.id = Uuid::random();
    firm.name += mark;
    bool stored = false;
    // Without any stored document no folder is opened and `staged` is left as it came.
    for (const auto& record : firm.records) {
        stored = stored || !record.filename.empty();
    }
    if (!stored) {
        return firm;
    }
    const Fd root = files::openFolder(lib.root(), true);
    if (!root) {
        throw SystemError::of("open", lib.root(), errno);
    }
    // The business's folder in the library, never through a link.
    const Fd source = files::openFolderAt(root.get(), from);
    if (!source) {
        throw Problem(QB_SENTENCE(
            "Core", "The stored copies of this business are missing, so it cannot be restored."));
    }
    staged = stageCopies(lib, firm, source.get(), lib.root() / from, true, progress);
    return firm;
}

} // namespace quillbox
