// Two programs on one library: the second is refused and the first's saves
// all arrive.

#include "driver/states.h"
#include "model/codec.h"
#include "model/problem.h"
#include "storage/library.h"
#include "support.h"

#include <gmock/gmock.h>

namespace quillbox::hardening::lock_test {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Matched whole with StrEq, and after "error: " in the driver's output, so a change of wording has
// to be made here too.
const char* const busy = "Another Quillbox is using this library.";

TEST(TwoPrograms, TheSecondIsRefusedAndTheFirstLosesNothing) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    Process first({driver(), "hold", root.string(), "30"});
    // Waiting for this line keeps the attempts below from racing the child's start.
    ASSERT_EQ(first.line(), "locked");
    EXPECT_THAT([&] { Library::init(root); }, ThrowsMessage<Problem>(StrEq(busy)));
    first.send("go");
    for (int i = 1; i <= 30; ++i) {
        ASSERT_EQ(first.line(), "saved " + std::to_string(i));
        // True for i = 1, 11 and 21, so both a call in this process and a separate driver process
        // are turned away at three points between the saves.
        if (i % 10 == 1) {
            EXPECT_THAT([&] { Library::init(root); }, ThrowsMessage<Problem>(StrEq(busy)));
            const Outcome second = run({"save", root.string()});
            EXPECT_EQ(second.last(), std::string("error: ") + busy);
        }
    }
    first.send("done");
    EXPECT_EQ(first.wait(), 0);
    const Library lib = Library::init(root);
    // Comparing the encoded forms covers the whole content, so a lost last save would show.
    EXPECT_EQ(codec::encode(lib.load()), codec::encode(state(30)));
    std::vector<std::string> names;
    for (const auto& [name, content] : tree(root)) {
        // The earlier versions the saves kept are beside them.
        if (!name.starts_with("versions")) {
            names.push_back(name);
        }
    }
    // The names come from a map sorted by key, which is why ".lock" comes first.
    EXPECT_THAT(names, ::testing::ElementsAre(".lock", "library.json"));
}

} // namespace
} // namespace quillbox::hardening::lock_test
