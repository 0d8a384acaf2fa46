#pragma once

#include <QObject>

#include <memory>

class QDialog;
class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// Shows the desk's running job: a busy cursor from its start and, once it has
// run for `delay` milliseconds, a window-modal sheet titled by its action
// with a bar in bytes, "File N of M", the time left once it can be told, and
// Cancel (Escape). The sheet reads the job's progress at most 20 times a
// second and closes when the job ends. Until the sheet shows, clicks and
// keys meant for the window and its sheets are held back, as the sheet holds
// them back once shown.
class JobProgress final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JobProgress)
public:
    static constexpr int delay = 300;
    static constexpr int interval = 50;

    JobProgress(Desk& desk, QWidget* window);
    ~JobProgress() override;

    // The sheet while it is shown, else null (tests).
    QDialog* sheet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void started();
    void ended();
    void showSheet();
    void update();

    struct Parts;
    Desk& desk_;
    QWidget* window_;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
