#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// The program's own error: one complete, user-facing sentence. `what()` is the
// English sentence; the window shows the translation of `sentence()` (a text
// marked with QB_SENTENCE("Core", …)) with `parts()` in its places.
class Problem : public std::exception {
public:
    // A sentence without parts: its own template.
    explicit Problem(std::string message)
        : message_(message)
        , sentence_(std::move(message)) {}
    // A sentence whose %1 … %9 are filled with `parts` in order (each part
    // once, as written; no part is read again for further places).
    Problem(std::string_view sentence, std::vector<std::string> parts);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    const std::string& sentence() const noexcept { return sentence_; }
    const std::vector<std::string>& parts() const noexcept { return parts_; }

private:
    std::string message_;
    std::string sentence_;
    std::vector<std::string> parts_;
};

// `sentence` with its %1 … %9 replaced by `parts` (a place without a part,
// and every other %, stays as written).
std::string filled(std::string_view sentence, const std::vector<std::string>& parts);

// A failure of the platform, described by one readable sentence that names the
// file and the system's reason, e.g.
//   Could not open “Business.json”: No such file or directory.
// `code()` keeps the errno value for callers that need to tell causes apart.
class SystemError : public std::exception {
public:
    SystemError(std::string sentence, int code)
        : sentence_(std::move(sentence))
        , code_(code) {}
    // The sentence of `of`: "Could not %1 “%2”: %3." with its three parts;
    // `action` is a text marked with QB_SENTENCE("Core", …).
    // "Could not " + action + " “" + last component of path + "”: " + strerror(code) + "."
    static SystemError of(std::string_view action, const std::filesystem::path& path, int code);
    // The same with `reason` in place of the system's text for `code`.
    static SystemError of(std::string_view action, const std::filesystem::path& path, int code,
                          std::string_view reason);
    const char* what() const noexcept override { return sentence_.c_str(); }
    int code() const noexcept { return code_; }
    // The parts of a sentence made by `of` (all empty for another sentence).
    const std::string& action() const noexcept { return action_; }
    const std::string& name() const noexcept { return name_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string sentence_;
    int code_;
    std::string action_;
    std::string name_;
    std::string reason_;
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
