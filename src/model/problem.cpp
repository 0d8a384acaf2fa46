/*
 * Builds the sentences of the program's errors. A template's numbered places are filled with
 * parts, and the template or its parts are kept beside the finished text for callers that need
 * them singly. A platform failure given only a code takes the system's text as its reason, then
 * follows the same path as one that brings its own.
 */
#include "model/problem.h"

#include "model/sentence.h"
#include "model/text.h"

#include <cstring>

namespace quillbox {

namespace {

// The name a user recognises: the last component, even when the path ends in
// a separator.
std::string lastComponent(const std::filesystem::path& path) {
    std::filesystem::path name = path.filename();
    // "/a/b/" has an empty filename, so its parent "/a/b" gives "b"; "/" yields nothing either way
    // and is shown whole.
    if (name.empty()) {
        name = path.parent_path().filename();
    }
    return text::toValidUtf8(name.empty() ? path.native() : name.native());
}

} // namespace

std::string filled(std::string_view sentence, const std::vector<std::string>& parts) {
    std::string out;
    out.reserve(sentence.size());
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const char next = i + 1 < sentence.size() ? sentence[i + 1] : '\0';
        // One digit makes a place: "%12" is part 1 followed by "2". A final "%" sees '\0' and is
        // copied.
        if (sentence[i] == '%' && next >= '1' && next <= '9' &&
            std::size_t(next - '1') < parts.size()) {
            out += parts[std::size_t(next - '1')];
            ++i;
        } else {
            out += sentence[i];
        }
    }
    return out;
}

Problem::Problem(std::string_view sentence, std::vector<std::string> parts)
    : message_(filled(sentence, parts))
    , sentence_(sentence)
    , parts_(std::move(parts)) {}

SystemError SystemError::of(std::string_view action, const std::filesystem::path& path, int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in buffer.
    return of(action, path, code, ::strerror_r(code, buffer, sizeof buffer));
}

SystemError SystemError::of(std::string_view action, const std::filesystem::path& path, int code,
                            std::string_view reason) {
    std::string name = lastComponent(path);
    SystemError error(filled(QB_SENTENCE("Core", "Could not %1 “%2”: %3."),
                             {std::string(action), name, std::string(reason)}),
                      code);
    error.action_ = action;
    // Moved only now, since the sentence above needed its own copy.
    error.name_ = std::move(name);
    error.reason_ = reason;
    return error;
}

} // namespace quillbox
