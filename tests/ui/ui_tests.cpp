// The window tests' program: `ui_tests CLASS [QtTest options]` runs one test
// class; without a class it lists them.

#include "ui_test.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quillbox::test {
namespace {

std::vector<std::pair<std::string, RunClass>>& classes() {
    static std::vector<std::pair<std::string, RunClass>> all;
    return all;
}

} // namespace

bool registerClass(const char* name, RunClass run) {
    classes().emplace_back(name, run);
    return true;
}

} // namespace quillbox::test

int main(int argc, char** argv) {
    auto& classes = quillbox::test::classes();
    std::sort(classes.begin(), classes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto twice =
        std::adjacent_find(classes.begin(), classes.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != classes.end()) {
        std::fprintf(stderr, "Two test files register the test class “%s”.\n",
                     twice->first.c_str());
        return 2;
    }
    if (argc < 2 || argv[1][0] == '-') {
        // Without a class the program lists them; an option in its place is a mistake.
        std::FILE* out = argc < 2 ? stdout : stderr;
        std::fprintf(out, "Usage: %s CLASS [QtTest options]\nThe test classes are:\n", argv[0]);
        for (const auto& entry : classes) {
            std::fprintf(out, "  %s\n", entry.first.c_str());
        }
        return argc < 2 ? 0 : 2;
    }
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [&](const auto& entry) { return entry.first == argv[1]; });
    if (found == classes.end()) {
        std::fprintf(stderr,
                     "There is no test class called “%s”; run %s without arguments to list "
                     "them.\n",
                     argv[1], argv[0]);
        return 2;
    }
    // The class's run sees the program's name followed by the QtTest options.
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + 2, argv + argc);
    rest.push_back(nullptr);
    return found->second(argc - 1, rest.data());
}
