#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

// The desk's only way to the desktop: dialogs and the file manager. The window
// implements it with Qt dialogs and D-Bus; tests script it.
class Platform {
public:
    using Path = std::filesystem::path;
    virtual ~Platform() = default;

    // What an open panel asks for.
    struct Panel {
        std::string title;                // what the choice is for: "Choose a bank statement"
        bool folders = false;             // folders (and creating new ones), else files
        bool several = false;             // several items
        std::vector<std::string> filters; // name filters, "Bank statements (*.ofx *.qfx *.csv)"
    };

    // An application-modal open panel titled `panel.title`; confirm button
    // "Select folder" for folders, "Choose" for files; with filters, the
    // first is selected and "All files" follows them. Returns the chosen
    // paths in the panel's order, or nothing when cancelled.
    virtual std::vector<Path> choose(const Panel& panel) = 0;
    // A save panel titled `title`, with the name field preset to `name` and
    // `message` shown above it. Nothing when cancelled.
    virtual std::optional<Path> chooseSave(const std::string& title, const std::string& name,
                                           const std::string& message) = 0;
    // Shows `folder` selected in the file manager; no result is used.
    virtual void reveal(const Path& folder) = 0;
};

} // namespace quillbox
