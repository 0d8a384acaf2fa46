#pragma once

#include "desk/desk.h"

#include <memory>
#include <utility>
#include <vector>

namespace quillbox {

// The tests' door into a desk: a state no action reaches quickly (a message
// shown, a sheet open over chosen inputs, businesses never saved) is set
// through it. The window has no such door.
struct DeskDoor {
    static DeskState& state(Desk& desk) { return desk; }
    static void setFirms(Desk& desk, std::vector<Firm> firms) {
        desk.firms_ = std::make_shared<std::vector<Firm>>(std::move(firms));
    }
    // The businesses in memory, to be changed without a save.
    static std::vector<Firm>& firms(Desk& desk) { return desk.firmsToChange(); }
    // Tells the screens of a change made through the door.
    static void notify(Desk& desk) { emit desk.changed(); }
};

} // namespace quillbox
