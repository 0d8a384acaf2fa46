#pragma once

#include "desk/platform.h"

class QWidget;

namespace quillbox::ui {

// The desktop behind the desk: Qt file dialogs and the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems, falling back to opening the folder).
class QtPlatform final : public Platform {
public:
    // Dialogs are parented to `window` once it is set.
    void setWindow(QWidget* window) { window_ = window; }

    std::vector<Path> choose(const Panel& panel) override;
    std::optional<Path> chooseSave(const std::string& title, const std::string& name,
                                   const std::string& message) override;
    void reveal(const Path& folder) override;

private:
    QWidget* window_ = nullptr;
};

} // namespace quillbox::ui
