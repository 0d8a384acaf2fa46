#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

// The program's own error: one complete, user-facing sentence, shown as it is.
class Problem : public std::exception {
public:
    explicit Problem(std::string message)
        : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A failure of the platform, described by one readable sentence that names the
// file and the system's reason, e.g.
//   Could not open “Business.json”: No such file or directory.
// `code()` keeps the errno value for callers that need to tell causes apart.
class SystemError : public std::exception {
public:
    SystemError(std::string sentence, int code)
        : sentence_(std::move(sentence))
        , code_(code) {}
    // "Could not " + action + " “" + last component of path + "”: " + strerror(code) + "."
    static SystemError of(std::string_view action, const std::filesystem::path& path, int code);
    // The same with `reason` in place of the system's text for `code`.
    static SystemError of(std::string_view action, const std::filesystem::path& path, int code,
                          std::string_view reason);
    const char* what() const noexcept override { return sentence_.c_str(); }
    int code() const noexcept { return code_; }

private:
    std::string sentence_;
    int code_;
};

// A stored form that could not be read; the sentence says what is wrong and
// where, e.g. “library.json” is not valid JSON (byte 1042).
class DecodeError : public std::exception {
public:
    explicit DecodeError(std::string sentence)
        : sentence_(std::move(sentence)) {}
    const char* what() const noexcept override { return sentence_.c_str(); }

private:
    std::string sentence_;
};

} // namespace quillbox
