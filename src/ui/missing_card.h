#pragma once

#include "ui/card.h"

#include <vector>

class QLabel;
class QPushButton;

class QLabel;
class QPushButton;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The tax packet page's card "Before you send this packet": what the selected
// year still lacks. A row of an entry opens its Edit sheet and offers
// "Attach document…", a row of a task opens the task; with nothing to list it
// says so.
class MissingCard final : public Card {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MissingCard)
public:
    explicit MissingCard(Desk& desk, QWidget* parent = nullptr);
    void refresh();

private:
    Desk& desk_;
    QLabel* empty_;
    // Rows are kept and reused, so a refresh never destroys a focused one.
    std::vector<QPushButton*> rows_;
    std::vector<QPushButton*> attaches_; // beside each row, shown for entries
    std::vector<QWidget*> lines_;        // a row with its attach button
    std::vector<QLabel*> quiet_;
    QLabel* more_;
};

} // namespace quillbox::ui
