#pragma once

#include <QWidget>

#include <filesystem>

namespace quillbox::ui {

// Shows one stored copy read-only: PDF pages, images, text and CSV as text
// (first 1 MiB), anything else as its icon and name. Never hands the file to
// another program.
class Preview final : public QWidget {
    Q_OBJECT
public:
    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;
    void setFile(const std::filesystem::path& file);

private:
    struct Parts;
    Parts* parts_;
};

} // namespace quillbox::ui
