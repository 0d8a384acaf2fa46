#pragma once

#include <QWidget>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The centred card shown while no business is selected: what the program is
// and the three ways to begin (add a business, open a starter plan, restore a
// backup).
class StartScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartScreen)
public:
    explicit StartScreen(Desk& desk, QWidget* parent = nullptr);

private:
    Desk& desk_;
};

} // namespace quillbox::ui
