#pragma once

#include <QWidget>

class QLabel;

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

// The centred card shown when the library did not open: the desk's one
// statement of what happened and what was kept, and the ways on: "Show
// library folder", "Quillbox Help" and "Quit" (the last two are faces of the
// menu commands of those names).
class TroubleScreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TroubleScreen)
public:
    explicit TroubleScreen(Desk& desk, QWidget* parent = nullptr);
    // Shows the desk's current failure.
    void refresh();

private:
    Desk& desk_;
    QLabel* statement_;
};

} // namespace quillbox::ui
