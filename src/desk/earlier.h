#pragma once

#include "model/firm.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillbox {

// What changed in one business from one version of the library to the next.
struct FirmChanges {
    std::string name; // as the newer version calls it (or the older, when it went)
    bool added = false;
    bool removed = false;
    bool settings = false; // name, structure or location
    std::size_t entriesAdded = 0;
    std::size_t entriesChanged = 0;
    std::size_t entriesRemoved = 0;
    std::size_t tasksAdded = 0;
    std::size_t tasksChanged = 0;
    std::size_t tasksRemoved = 0;
};

// The businesses that differ between `older` and `newer`, in the newer's
// order, then those only the older holds. Records and tasks are matched by id.
std::vector<FirmChanges> changesBetween(const std::vector<Firm>& older,
                                        const std::vector<Firm>& newer);

} // namespace quillbox
