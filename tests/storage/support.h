#pragma once

#include "support/scratch.h"

#include "model/firm.h"
#include "storage/sys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

namespace quillbox::testing {

namespace fs = std::filesystem;
using support::Scratch;

// Sets the process umask for a scope; modes must come out exact anyway.
class Umask {
public:
    explicit Umask(mode_t mask)
        : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // One read of the whole file: a byte-at-a-time copy dominates the slow
    // sanitizer builds' run time.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline void put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline mode_t modeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Names in a folder, sorted; empty when the folder does not exist.
inline std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline const std::string someHash(64, 'a');

inline Record entry() {
    Record record;
    record.title = "Lease";
    record.category = Category::formation;
    record.year = 2024;
    record.mode = Mode::record;
    return record;
}

inline Record document(std::string filename, std::string hash = someHash) {
    Record record = entry();
    record.filename = std::move(filename);
    record.hash = std::move(hash);
    return record;
}

inline Step task(std::string title) {
    Step step;
    step.title = std::move(title);
    return step;
}

inline Firm business(std::string name = "Harbor Bakery") {
    Firm firm;
    firm.id = Uuid::random();
    firm.name = std::move(name);
    firm.structure = Structure::singleMemberLlc;
    firm.location = "Maine";
    firm.records = {entry(), document("Invoice 12.pdf")};
    firm.steps = {task("File the annual report")};
    return firm;
}

// Fault injection: the nth call of one table entry fails with `code`; every
// other call reaches the real system.
struct Fault {
    int nth = 0;
    int code = 0;
    int calls = 0;
    bool hit() { return ++calls == nth; }
};
inline Fault fault;
inline const sys::Table real = sys::table();

template <auto Member> struct Failing;
template <typename R, typename... A, R (*sys::Table::*Member)(A...)> struct Failing<Member> {
    static R call(A... args) {
        if (fault.hit()) {
            errno = fault.code;
            if constexpr (std::is_pointer_v<R>) {
                return nullptr;
            } else {
                return R(-1);
            }
        }
        return (real.*Member)(args...);
    }
};

// The current table with `Member` failing on its nth call.
template <auto Member> sys::Table failOn(int nth, int code) {
    fault = Fault{nth, code};
    sys::Table table = sys::table();
    table.*Member = &Failing<Member>::call;
    return table;
}

} // namespace quillbox::testing
