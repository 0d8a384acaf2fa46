#include "model/problem.h"

#include "model/text.h"

#include <cstring>

namespace quillbox {

namespace {

// The name a user recognises: the last component, even when the path ends in
// a separator.
std::string lastComponent(const std::filesystem::path& path) {
    std::filesystem::path name = path.filename();
    if (name.empty()) {
        name = path.parent_path().filename();
    }
    return text::toValidUtf8(name.empty() ? path.native() : name.native());
}

} // namespace

SystemError SystemError::of(std::string_view action, const std::filesystem::path& path, int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in buffer.
    return of(action, path, code, ::strerror_r(code, buffer, sizeof buffer));
}

SystemError SystemError::of(std::string_view action, const std::filesystem::path& path, int code,
                            std::string_view reason) {
    std::string sentence = "Could not ";
    sentence += action;
    sentence += " \u201c";
    sentence += lastComponent(path);
    sentence += "\u201d: ";
    sentence += reason;
    sentence += ".";
    return SystemError(std::move(sentence), code);
}

} // namespace quillbox
