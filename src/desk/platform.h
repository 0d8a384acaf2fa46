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

    // An application-modal open panel: folders (and creating new ones) when
    // `folders` is set, files otherwise; several items when `several` is set;
    // confirm button "Select folder" for folders, "Choose" for files. Returns
    // the chosen paths in the panel's order, or nothing when cancelled.
    virtual std::vector<Path> choose(bool folders, bool several) = 0;
    // A save panel with the name field preset to `name` and `message` shown
    // above it. Nothing when cancelled.
    virtual std::optional<Path> chooseSave(const std::string& name, const std::string& message) = 0;
    // Shows `folder` selected in the file manager; no result is used.
    virtual void reveal(const Path& folder) = 0;
};

} // namespace quillbox
