#pragma once

#include <QWidget>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class Summary;
class TaskPanel;

// The Overview page: the year's figures, the short "Up next" card, and the
// way to back the business up.
class Overview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Overview)
public:
    explicit Overview(Desk& desk, QWidget* parent = nullptr);
    void refresh();

private:
    Desk& desk_;
    Summary* summary_;
    TaskPanel* tasks_;
};

} // namespace quillbox::ui
