#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillbox::support {

// A fresh folder of its own under `base` (the system's temporary folder by
// default), removed with everything in it when it goes: also after a test
// took away the folder's own permissions.
class Scratch {
public:
    explicit Scratch(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "quillbox-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed in " + base.string());
        }
        path_ = pattern;
    }
    ~Scratch() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& part) const {
        return path_ / part;
    }

private:
    std::filesystem::path path_;
};

} // namespace quillbox::support
