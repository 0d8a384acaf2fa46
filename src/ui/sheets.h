#pragma once

#include <QObject>

#include <memory>

class QDialog;
class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// Presents the editor sheet of `desk.state().modal` as a window-modal dialog over
// `window` (business, entry, task, export, preview), bound to the desk's
// working values, with its own error alert while a sheet is open.
class Sheets final : public QObject {
    Q_OBJECT
public:
    Sheets(Desk& desk, QWidget* window);
    ~Sheets() override;
    // Opens, updates or closes the dialog to match the desk.
    void refresh();
    // The open sheet's dialog, or null.
    QDialog* dialog() const;

private:
    struct Parts;
    Desk& desk_;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
