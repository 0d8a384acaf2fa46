/*
 * Finds a helper beside the running program, else by a fixed relative path from its folder.
 */
#include "desk/helpers.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

namespace quillbox {

std::filesystem::path helperProgram(std::string_view name) {
    const std::filesystem::path here =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const std::filesystem::path beside = here / name;
    if (::access(beside.c_str(), X_OK) == 0) {
        return beside;
    }
    // Returned unchecked; lexically_normal folds any ".." as text, without the disk.
    return (here / QUILLBOX_HELPERS_FROM_BIN / name).lexically_normal();
}

} // namespace quillbox
