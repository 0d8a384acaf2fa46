#pragma once

#include "model/uuid.h"
#include "ui/card.h"

#include <cstddef>
#include <memory>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The checklist card: the full checklist (tasks page) or the short "Up next"
// card of at most five open tasks (overview page). Short lists are plain
// widgets updated in place; a long full checklist is a painted model/view list.
class TaskPanel final : public Card {
    Q_OBJECT
public:
    TaskPanel(Desk& desk, bool shortForm, QWidget* parent = nullptr);
    ~TaskPanel() override;
    void refresh();

    // From this many tasks on, the full checklist is a model/view list.
    static constexpr int longList = 61;

private:
    // Puts the Tab order in reading order once rows were added.
    void orderTabs();
    // Moves focus after a refresh that took `task`'s row (focused on its
    // button number `part`) away: to the button of its new row, else to the
    // undo offer when it was removed, else to "Add task"; never to a button
    // that acts on another task.
    void follow(const Uuid& task, std::size_t part);

    struct Parts;
    Desk& desk_;
    bool short_;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
