// Sources that are not plain files, or that change under the import: none
// hangs, none crashes, and nothing but the proved content enters the library.

#include "model/messages.h"
#include "storage/digest.h"
#include "storage/library.h"
#include "storage/sys.h"
#include "support.h"

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace quillbox::hardening::sources_test {
namespace {

// A std::string copy compares by content with the reports that watched and outcome return,
// whatever type the message constant has.
const std::string notRegular(messages::notRegular);

Firm blank() {
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Harbor Bakery";
    firm.structure = Structure::partnership;
    firm.location = "Maine";
    return firm;
}

Record receipt() {
    Record tmpl;
    tmpl.category = Category::receipts;
    tmpl.year = 2025;
    tmpl.mode = Mode::record;
    return tmpl;
}

TEST(HostileSources, NonRegularFilesAreRefusedWithoutWaiting) {
    const Scratch scratch;
    const fs::path pipe = scratch / "statement.pdf";
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. An
    // import that opened it plainly would wait forever.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(scratch / "folder.pdf");
    const fs::path socketPath = scratch / "s.pdf";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the limit of one byte less than the array keep the name terminated.
    // The scratch path must fit into sun_path, or bind would create the socket under a shortened
    // name.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const fs::path root = scratch / "Quillbox";
    const struct {
        const char* name;
        fs::path source;
    } cases[] = {
        {"named pipe", pipe},
        {"endless device", "/dev/zero"},
        {"folder", scratch / "folder.pdf"},
        {"socket", socketPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child process does the import, so a blocked one is killed after 30 seconds and
        // reported as "hung". Changes to `firm` end with the child; only the report and the files
        // on disk reach the checks below.
        const std::string report = watched([&] {
            const Library lib = Library::init(root);
            Firm firm = blank();
            return outcome([&] { (void)lib.attach({c.source}, receipt(), firm); });
        });
        EXPECT_EQ(report, notRegular);
        EXPECT_EQ(tree(root).size(), 1u) << "only the lock file";
    }
    ::close(listener);
}

// Changes the source once, right when the copy starts reading it: after the
// digest has read it to its end.
struct Mutation {
    const char* name;
    void (*apply)(const fs::path& file);
};
// The hooks are plain functions without captures, so the test hands them their state through these
// globals and sets it anew for each mutation.
const Mutation* mutation = nullptr;
fs::path mutated;
bool digested = false;
bool changed = false;
// The hooks forward through this copy, taken before the test overrides anything. Calling through
// the overridden table would lead back into the hooks without end.
const sys::Table real = sys::table();

// `changed` is set before the mutation runs, so it happens once however many reads follow. It
// comes before the forwarded call, which therefore already meets the altered file.
void changeOnce() {
    if (digested && !changed) {
        changed = true;
        mutation->apply(mutated);
    }
}

ssize_t readThenChange(int fd, void* buffer, size_t size) {
    changeOnce();
    const ssize_t n = real.read(fd, buffer, size);
    // A read of 0 bytes marks the end of the file. That call changes nothing itself; the next read
    // or copy_file_range does.
    if (n == 0) {
        digested = true;
    }
    return n;
}

ssize_t copyThenChange(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                       unsigned int flags) {
    // A copy may start with either call, so both hooks share changeOnce and whichever comes first
    // after the digest triggers it.
    changeOnce();
    return real.copy_file_range(in, inOffset, out, outOffset, size, flags);
}

TEST(HostileSources, ASourceChangedAfterItsDigestIsRefusedByTheProof) {
    const Mutation mutations[] = {
        {"rewritten in place",
         [](const fs::path& file) {
             const int fd = ::open(file.c_str(), O_WRONLY);
             // Overwrites one 'v' in the middle and leaves the length at 10,000 bytes, so
             // comparing sizes alone could not reveal the change.
             ASSERT_EQ(::pwrite(fd, "X", 1, 5000), 1);
             ::close(fd);
         }},
        {"appended to",
         [](const fs::path& file) {
             // The file grows from 10,000 to 10,004 bytes while its first 10,000 stay as they were
             // digested.
             const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(fd, "tail", 4), 4);
             ::close(fd);
         }},
        {"truncated", [](const fs::path& file) { ASSERT_EQ(::truncate(file.c_str(), 100), 0); }},
    };
    for (const auto& m : mutations) {
        SCOPED_TRACE(m.name);
        const Scratch scratch;
        const Library lib = Library::init(scratch / "Quillbox");
        mutated = scratch / "Invoice.pdf";
        put(mutated, std::string(10'000, 'v'));
        mutation = &m;
        // If `changed` stayed true from the previous mutation, this source would never be altered
        // and the import would have nothing to refuse.
        digested = false;
        changed = false;
        Firm firm = blank();
        const auto before = tree(lib.root());
        sys::Table table = real;
        table.read = readThenChange;
        table.copy_file_range = copyThenChange;
        std::string result;
        {
            const sys::Override guard(table);
            result = outcome([&] { (void)lib.attach({mutated}, receipt(), firm); });
        }
        // Proves that a hook fired; a refusal for some other reason would say nothing about a
        // changed source.
        EXPECT_TRUE(changed);
        EXPECT_EQ(result, std::string(messages::failedVerification));
        EXPECT_TRUE(firm.records.empty());
        EXPECT_EQ(tree(lib.root()), before);
    }
}

TEST(HostileSources, ALinkSwappedInDuringImportsNeverBringsInItsTarget) {
    const Scratch scratch;
    const fs::path secret = scratch / "secret.txt";
    const std::string hidden = "the owner's private key, never to be imported";
    put(secret, hidden);
    fs::create_directories(scratch / "in");
    const fs::path doc = scratch / "in" / "doc.pdf";
    const fs::path other = scratch / "in" / "other";
    const std::string shown = "a public receipt";
    put(doc, shown);
    fs::create_symlink(secret, other);
    // Besides probing for support, a successful call already swaps the names: from here `doc` is
    // the link and `other` the receipt, until the thread swaps them back.
    if (::renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
        GTEST_SKIP() << "This file system cannot exchange two names atomically ("
                     << std::strerror(errno) << "), so the link cannot be raced in.";
    }
    const Library lib = Library::init(scratch / "Quillbox");
    const Firm firm = blank();
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        // Each exchange is atomic, so `doc` exists at every moment, as the receipt or as the link.
        // A missing file is therefore not among the accepted outcomes.
        while (!stop) {
            ::renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        }
    });
    const std::string shownHash = [&] {
        const Scratch plain;
        put(plain / "x", shown);
        return digest(plain / "x");
    }();
    std::map<std::string, int> outcomes;
    constexpr int imports = 3000;
    for (int i = 0; i < imports; ++i) {
        // Every import starts from a firm without records, so a success must leave exactly one.
        Firm copy = firm;
        const std::string result = outcome([&] {
            Library::Attached attached = lib.attach({doc}, receipt(), copy);
            Library::finish(attached);
        });
        ++outcomes[result];
        if (result == "ok") {
            ASSERT_EQ(copy.records.size(), 1u);
            EXPECT_EQ(copy.records[0].hash, shownHash);
            const fs::path stored = lib.file(copy, copy.records[0]);
            ASSERT_EQ(slurp(stored), shown);
            // The content has just been compared, so the file can go, and the next import does not
            // meet its leftover. The scan after the loop then covers what remains in the library.
            fs::remove(stored);
        } else {
            EXPECT_TRUE(result == notRegular || result == std::string(messages::failedVerification))
                << result;
        }
    }
    // The flag must be set before join, which would otherwise wait on a loop that never ends.
    stop = true;
    swapper.join();
    for (const auto& [name, content] : tree(lib.root())) {
        EXPECT_EQ(content.find(hidden), std::string::npos) << name;
    }
    std::cout << "raced imports: " << imports;
    for (const auto& [result, count] : outcomes) {
        std::cout << "; " << result << ": " << count;
    }
    std::cout << "\n";
}

} // namespace
} // namespace quillbox::hardening::sources_test
