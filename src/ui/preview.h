#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace quillbox {
class Fd;
}

namespace quillbox::ui {

// Shows one stored copy read-only: PDF pages, images, and text and CSV (first
// 1 MiB) laid out on pages, anything else as its icon and name. The pages are
// drawn by the renderer program, in a process of its own with tight limits,
// as they scroll into view; when it fails, dies or takes too long the preview
// shows the icon, the name and "This document could not be shown." and the
// window carries on. Never hands the file to any other program.
class Preview final : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, loading, pages, other, failed };

    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;
    // Shows the document open at `file` (its kind and name come from `name`);
    // without a descriptor the file at `name` is opened once, without
    // following a link or waiting.
    void setFile(const std::filesystem::path& name, std::shared_ptr<Fd> file = nullptr);

    State state() const;
    int pageCount() const;
    // The drawn image of a page, while it is kept (pages near the view).
    QImage pageImage(int index) const;

signals:
    void stateChanged();
    void pageDrawn(int index);

private:
    void stopRenderer();
    void fail();
    void showIcon(State state);
    void ask(int index, int width);
    void readAnswers();
    void checkBuffer();

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
