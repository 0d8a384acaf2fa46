// A damaged index at start-up: the load fails with a sentence and the file,
// and everything beside it, stays exactly as found.

#include "driver/states.h"
#include "model/codec.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

#include <sys/stat.h>

namespace quillbox::hardening::damaged_test {
namespace {

TEST(DamagedIndex, LoadFailsWithASentenceAndTouchesNothing) {
    const std::string whole = codec::encode(state(4));
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "“library.json” is not valid JSON (byte 0)."},
        {"truncated", whole.substr(0, whole.size() / 2),
         "“library.json” is not valid JSON (byte " + std::to_string(whole.size() / 2) + ")."},
        {"cut after one byte", whole.substr(0, 1), "“library.json” is not valid JSON (byte 1)."},
        {"not JSON", "Quillbox library, do not edit", "“library.json” is not valid JSON (byte 0)."},
        {"an object", "{\"version\":1}", "“library.json” is not a JSON array."},
        {"NUL bytes", std::string(64, '\0'), "“library.json” is not valid JSON (byte 0)."},
        {"UTF-16 text", std::string("\xff\xfe[\0]\0", 6),
         "“library.json” is not valid JSON (byte 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        const fs::path root = scratch / "Quillbox";
        const Library lib = Library::init(root);
        put(lib.index(), c.bytes);
        // A leftover of an interrupted save goes only after a load succeeds.
        put(root / files::temporaryName(), "partial");
        struct stat before {};
        ASSERT_EQ(::stat(lib.index().c_str(), &before), 0);
        const auto entries = tree(root);
        EXPECT_EQ(outcome([&] { lib.load(); }), c.message);
        struct stat after {};
        ASSERT_EQ(::stat(lib.index().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(tree(root), entries);
    }
}

} // namespace
} // namespace quillbox::hardening::damaged_test
