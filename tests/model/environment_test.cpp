#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quillbox::environment_test {
namespace {

// Every entry of the test environment reaches the test program, not only the
// first: the zone alone arriving would leave the locale to the machine.
TEST(Environment, ArrivesWhole) {
    std::string_view entries = QUILLBOX_TEST_ENV;
    bool any = false;
    bool all = true;
    while (!entries.empty()) {
        const std::string_view entry = entries.substr(0, entries.find('|'));
        entries.remove_prefix(std::min(entries.size(), entry.size() + 1));
        const std::string name(entry.substr(0, entry.find('=')));
        const char* value = std::getenv(name.c_str());
        std::printf("%s=%s\n", name.c_str(), value ? value : "(unset)");
        const bool same = value && entry.substr(name.size() + 1) == value;
        any = any || same;
        all = all && same;
    }
    if (!any) {
        GTEST_SKIP() << "run outside CTest, without the test environment";
    }
    EXPECT_TRUE(all) << "only part of the test environment arrived";
}

} // namespace
} // namespace quillbox::environment_test
