#pragma once

#include "model/vocabulary.h"
#include "ui/card.h"

#include <array>

class QLabel;
class QPushButton;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The tax packet page's card: what the packet of the selected year holds, its
// count per category, and the buttons to review the entries and to export.
class PacketCard final : public Card {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PacketCard)
public:
    explicit PacketCard(Desk& desk, QWidget* parent = nullptr);
    void refresh();

private:
    struct Row {
        QWidget* row;
        QLabel* count;
    };
    Desk& desk_;
    QLabel* text_;
    std::array<Row, all<Category>().size()> rows_{};
    QPushButton* export_;
};

} // namespace quillbox::ui
