#pragma once

#include <QMainWindow>

#include <memory>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The one window, a main window named "Quillbox" whose central widget holds
// the start-up failure text, the start screen, or the sidebar beside the
// business area; the editor sheets and the error alert over it. Start-up runs
// at its first show.
class Window final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Window)
public:
    explicit Window(Desk& desk, QWidget* parent = nullptr);
    ~Window() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A running job is stopped and its unwind awaited before the window goes.
    void closeEvent(QCloseEvent* event) override;

private:
    // Chooses the layout and updates every shown part in place, and shows
    // or closes the error alert to match the desk.
    void refresh();

    struct Parts;
    Desk& desk_;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
