/*
 * Reads and writes whole files as raw bytes and turns a folder into a map, so a test can compare a
 * directory before and after a call with a single equality. slurp supplies the contents that tree
 * stores.
 */
#pragma once

#include "support/scratch.h"

// Scratch folders and small file helpers shared by the exchange tests.

#include "model/uuid.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quillbox::test {

namespace fs = std::filesystem;

using quillbox::support::Scratch;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file if it exists. The parent folder must already be there, since opening the
// stream does not create it.
inline void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// Every entry under `root` by relative path: a file's content, "<folder>" or
// "<link>" for the others. Links are never followed.
inline std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> entries;
    // A missing root gives the same empty map as an empty folder, so a test that must tell them
    // apart has to check for existence as well.
    if (!fs::exists(fs::symlink_status(root)))
        return entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string name = fs::relative(it->path(), root).string();
        auto status = it->symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "<link>";
        else if (fs::is_directory(status))
            entries[name] = "<folder>";
        else
            entries[name] = slurp(it->path());
    }
    return entries;
}

inline Uuid uuid(const char* text) {
    auto id = Uuid::parse(text);
    if (!id)
        throw std::runtime_error(std::string("bad uuid ") + text);
    return *id;
}

inline std::string fixtures() {
    return QUILLBOX_FIXTURES "/exchange";
}

} // namespace quillbox::test
