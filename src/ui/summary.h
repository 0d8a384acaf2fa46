#pragma once

#include <QWidget>

#include <cstdint>

namespace quillbox {
class Desk;
struct Firm;
} // namespace quillbox

namespace quillbox::ui {

class Metric;

// The row of three metric cards with the selected year's figures of a
// business: "Entries", "Income entered", "Expenses entered".
class Summary final : public QWidget {
    Q_OBJECT
public:
    explicit Summary(QWidget* parent = nullptr);
    void refresh(const Firm& firm, std::int64_t year);

private:
    Metric* entries_;
    Metric* income_;
    Metric* expenses_;
};

} // namespace quillbox::ui
