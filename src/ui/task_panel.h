#pragma once

#include "ui/style.h"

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
    struct Parts;
    Desk& desk_;
    bool short_;
    Parts* parts_;
};

} // namespace quillbox::ui
