#include "model/problem.h"
#include "storage/child.h"
#include "storage/progress.h"
#include "support.h"

#include <chrono>
#include <thread>

namespace quillbox::testing::child_test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path shell = "/bin/sh";

// A shell script as the helper: its content is descriptor 3.
std::optional<std::string> answer(const std::string& script, std::string_view content,
                                  std::chrono::milliseconds deadline = 10s,
                                  std::size_t most = 1 << 20) {
    const Fd fd = memoryCopy(content);
    Child child(shell, {"-c", script}, fd.get(), deadline);
    return child.all(most);
}

TEST(Child, AnswersAreTakenOnlyWhole) {
    // The content arrives as descriptor 3, from its start.
    EXPECT_EQ(answer("cat <&3", "statement bytes"), "statement bytes");
    EXPECT_EQ(answer("printf ''", "x"), "");
    // A failed helper, an answer over the limit, a helper past its deadline.
    EXPECT_EQ(answer("echo partial; exit 1", "x"), std::nullopt);
    EXPECT_EQ(answer("head -c 2000 /dev/zero", "x", 10s, 1000), std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(answer("exec sleep 30", "x", 200ms), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // Only descriptors 0 to 3 reach the helper.
    EXPECT_EQ(answer("ls /proc/self/fd | wc -l | tr -d ' \\n'", "x"), "5"); // and ls's own
}

TEST(Child, LinesAndRequestsTravelBothWays) {
    const Fd fd = memoryCopy("");
    Child child(shell, {"-c", "while read -r line; do echo \"got $line\"; done"}, fd.get(), 10s);
    ASSERT_TRUE(child.send("one\ntwo\n"));
    EXPECT_EQ(child.line(), "got one");
    EXPECT_EQ(child.bytes(4), "got ");
    EXPECT_EQ(child.line(), "two");
    // A line longer than allowed is not taken.
    ASSERT_TRUE(child.send("a very long line\n"));
    EXPECT_EQ(child.line(5), std::nullopt);
    child.kill();
    EXPECT_FALSE(child.send("more\n")); // no SIGPIPE: the write just fails
    EXPECT_EQ(child.line(), std::nullopt);
}

TEST(Child, AStopFromAnotherThreadKillsTheHelperAtOnce) {
    Progress progress;
    const Fd fd = memoryCopy("x");
    Child child(shell, {"-c", "exec sleep 30"}, fd.get(), 60s, &progress);
    std::thread stopper([&progress] {
        std::this_thread::sleep_for(100ms);
        progress.stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(child.all(100), Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    stopper.join();
}

TEST(Child, AProgramThatCannotStartIsASentence) {
    const Fd fd = memoryCopy("x");
    EXPECT_THROW(Child("/nonexistent/quillbox-helper", {}, fd.get(), 1s), SystemError);
}

} // namespace
} // namespace quillbox::testing::child_test
