#pragma once

#include <QWidget>

#include <array>

class QComboBox;
class QPushButton;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The column left of the business area: the program's name, the business
// picker, one button per page, the "Business settings" menu and the note that
// everything is stored locally.
class Sidebar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Sidebar)
public:
    explicit Sidebar(Desk& desk, QWidget* parent = nullptr);
    // Re-reads the businesses, the selection and the page.
    void refresh();

private:
    Desk& desk_;
    QComboBox* picker_;
    std::array<QPushButton*, 5> pages_{};
};

} // namespace quillbox::ui
