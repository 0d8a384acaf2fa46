#pragma once

#include <QWidget>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class Metric;
class Summary;
class TaskPanel;
class YearView;

// The Overview page: the year's figures with its Net, the year at a glance
// (by month, by category against last year), the short "Up next" card, and
// the way to back the business up.
class Overview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Overview)
public:
    explicit Overview(Desk& desk, QWidget* parent = nullptr);
    void refresh();

private:
    Desk& desk_;
    Summary* summary_;
    Metric* net_;
    Metric* netBefore_;
    YearView* year_;
    TaskPanel* tasks_;
};

} // namespace quillbox::ui
