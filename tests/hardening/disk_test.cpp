// A real full disk (a small tmpfs in a private mount namespace): saves,
// imports, exports and restores that run out of space fail cleanly, and the
// old index stays byte for byte.

#include "driver/states.h"
#include "exchange/packet.h"
#include "exchange/restore.h"
#include "storage/library.h"
#include "support.h"

namespace quillbox::hardening::disk_test {
namespace {

// Binary mebibyte, 1,048,576 bytes. The disks are sized in it while the documents below are mostly
// 400,000 bytes, so what fits can be worked out by subtraction.
constexpr std::size_t mib = 1 << 20;

Record tmpl() {
    Record record;
    record.category = Category::receipts;
    record.year = 2025;
    record.mode = Mode::record;
    return record;
}

// Imports `count` documents of `size` bytes made under `in` into `firm`.
void stock(const Library& lib, Firm& firm, const fs::path& in, int count, std::size_t size) {
    fs::create_directories(in);
    std::vector<Library::Path> picked;
    for (int i = 0; i < count; ++i) {
        picked.push_back(in / ("scan " + std::to_string(i) + ".pdf"));
        // Document i is filled with one letter, 'a' for the first and 'b' for the second, so the
        // files of a batch differ in content as well as in name.
        put(picked.back(), std::string(size, static_cast<char>('a' + i)));
    }
    // Throws when a copy fails, which skips finish and leaves the caller's outcome() to turn the
    // exception into text.
    Library::Attached attached = lib.attach(picked, tmpl(), firm);
    Library::finish(attached);
}

// "kept" when `root` holds what it held before, otherwise what changed.
std::string kept(const std::map<std::string, std::string>& before, const fs::path& root) {
    const auto changed = changes(before, tree(root));
    std::string text = changed.empty() ? "kept" : "changed:";
    for (const auto& name : changed) {
        text += " " + name;
    }
    return text;
}

TEST(FullDisk, OperationsThatRunOutOfSpaceFailCleanly) {
    const Scratch scratch;
    std::string why;
    const auto report = isolated(
        [&]() -> std::string {
            const fs::path small = scratch / "small";
            // The library sits on this 2 MiB disk; sources and the other libraries live elsewhere
            // under the scratch folder, so making them never uses up its space.
            if (!smallDisk(small, 2 * mib)) {
                return "\1this machine cannot mount a size-limited tmpfs";
            }
            std::string lines;
            const fs::path root = small / "Quillbox";
            const Library lib = Library::init(root);
            // Saved while there is still room, so the failing operations have an existing index
            // that must survive them.
            lib.save({Library::parts(state(2))});

            // A save into a full disk.
            fill(small, 0);
            // Taken after the filler is written. The filler lies beside the library's folder, not
            // in it, so it cannot show up as a change.
            auto before = tree(root);
            lines += "save: " + outcome([&] { lib.save({Library::parts(state(8))}); }) + " " +
                     kept(before, root) + "\n";
            // Frees the disk so the next fill can leave a different amount of room.
            fs::remove(small / "filler");

            // An import larger than the free space.
            fill(small, mib / 2);
            before = tree(root);
            // A throwaway copy of a saved business: the failed import may alter it, but it is
            // never written to the index.
            Firm firm = state(2).at(0);
            lines += "import: " + outcome([&] { stock(lib, firm, scratch / "in", 1, mib); }) + " " +
                     kept(before, root) + "\n";

            // A restore larger than the free space, from a backup elsewhere.
            {
                const fs::path other = scratch / "other";
                const Library big = Library::init(other / "Quillbox");
                Firm full = state(2).at(0);
                // Two documents make 800,000 bytes against the 524,288 or fewer left by the filler
                // above, so the restore can hold one of them but not both.
                stock(big, full, scratch / "in2", 2, 400'000);
                big.save({Library::parts({full})});
                fs::create_directories(other / "backups");
                const fs::path backup = exportFirm(big, full, other / "backups", std::nullopt);
                Library::Attached staged;
                std::string result = outcome([&] { restoreFirm(lib, backup, staged); });
                // Which document fails and what its stored name is are not fixed, so whichever
                // name appears in the sentence is swapped for a constant the expectation can spell
                // out.
                for (const auto& record : full.records) {
                    if (const auto at = result.find(record.leaf()); at != std::string::npos) {
                        result.replace(at, record.leaf().size(), "<a document>");
                    }
                }
                lines += "restore: " + result + " " + kept(before, root) + "\n";
            }
            fs::remove(small / "filler");

            // An export that runs out at its third document.
            const fs::path out = scratch / "out";
            // Room for 1,048,576 bytes: two documents of 400,000 leave at most 248,576, too little
            // for the third.
            if (!smallDisk(out, mib)) {
                return "\1this machine cannot mount a second size-limited tmpfs";
            }
            {
                const fs::path other = scratch / "third";
                const Library source = Library::init(other / "Quillbox");
                Firm three = state(2).at(0);
                stock(source, three, scratch / "in3", 3, 400'000);
                source.save({Library::parts({three})});
                const std::string third = three.records.at(2).leaf();
                std::string result = outcome([&] { exportFirm(source, three, out, std::nullopt); });
                if (const auto at = result.find(third); at != std::string::npos) {
                    result.replace(at, third.size(), "<third document>");
                }
                // The first two copies had succeeded, so an empty destination shows that the
                // export removed its finished work too.
                lines += "export: " + result + " " + (tree(out).empty() ? "nothing left" : "left") +
                         "\n";
            }
            return lines;
        },
        why);
    // No report means the disks could not be set up, which says nothing about the library, so the
    // test is skipped, not failed.
    if (!report) {
        GTEST_SKIP() << "No real full disk here: " << why << ".";
    }
    EXPECT_EQ(*report, "save: Could not write “library.json”: No space left on device. kept\n"
                       "import: Could not copy “scan 0.pdf”: No space left on device. kept\n"
                       "restore: Could not copy “<a document>”: No space left on device. kept\n"
                       "export: Could not copy “<third document>”: No space left on device. "
                       "nothing left\n");
}

} // namespace
} // namespace quillbox::hardening::disk_test
