#include "storage/attach.h"

#include "model/problem.h"
#include "model/sentence.h"

#include <algorithm>

namespace quillbox {

Library::Attached attachTo(const Library& library, const std::filesystem::path& source,
                           const Uuid& entry, Firm& firm, Progress* progress) {
    const auto place = [&] {
        return std::find_if(firm.records.begin(), firm.records.end(),
                            [&](const Record& each) { return each.id == entry; });
    };
    if (place() == firm.records.end()) {
        throw Problem(QB_SENTENCE("Core", "This entry is no longer there."));
    }
    if (!place()->filename.empty()) {
        throw Problem(QB_SENTENCE("Core", "This entry has a document already; it takes only one."));
    }
    // An import of the one file puts a new record at the front: its file
    // name and digest go to the entry, and its copy takes the entry's name.
    const Record tmpl = *place();
    Library::Attached attached = library.attach({source}, tmpl, firm, progress);
    try {
        const Record made = std::move(firm.records.front());
        firm.records.erase(firm.records.begin());
        Record& target = *place();
        target.filename = made.filename;
        target.hash = made.hash;
        attached.copies.front().leaf = target.leaf();
    } catch (...) {
        Library::discard(attached);
        throw;
    }
    return attached;
}

} // namespace quillbox
