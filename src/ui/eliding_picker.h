#pragma once

#include <QComboBox>

namespace quillbox::ui {

// A picker whose choice, when longer than the box, ends in "…", with the
// whole choice as its tooltip.
class ElidingPicker final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillbox::ui
