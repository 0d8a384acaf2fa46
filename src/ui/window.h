#pragma once

#include <QWidget>

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The one window: the start-up failure text, the start screen, or the sidebar
// beside the business area; the editor sheets and the error alert over it.
// Start-up runs at its first show.
class Window final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Window)
public:
    explicit Window(Desk& desk, QWidget* parent = nullptr);
    ~Window() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Chooses the layout and updates every shown part in place.
    void refresh();
    // Shows, updates or closes the error alert to match the desk.
    void refreshAlert();

    struct Parts;
    Desk& desk_;
    Parts* parts_;
};

} // namespace quillbox::ui
