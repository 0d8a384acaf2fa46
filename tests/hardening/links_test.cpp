// Links inside and around the library: a business folder that is a link is
// never written through, and a library folder that is a link (to another
// disk) is still swept of the leftovers of interrupted work, links inside
// them never followed.

#include "model/messages.h"
#include "storage/files.h"
#include "storage/library.h"
#include "storage/sys.h"
#include "support.h"

#include <fcntl.h>
#include <functional>

namespace quillbox::hardening::links_test {
namespace {

Firm bakery() {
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

TEST(Links, ABusinessFolderThatIsALinkIsRefusedByName) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const fs::path outside = scratch / "elsewhere";
    fs::create_directories(outside);
    const fs::path source = scratch / "lease.pdf";
    std::ofstream(source) << "lease";
    const Library lib = Library::init(root);
    Firm firm = bakery();
    lib.save({Library::parts({firm})});
    const fs::path folder = root / firm.id.text();
    fs::create_directory_symlink(outside, folder);

    const std::string report = outcome([&] { (void)lib.attach({source}, receipt(), firm); });
    EXPECT_EQ(report, "“" + folder.string() +
                          "” is a link or a file, not a folder; nothing was copied into it.");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(firm.records.empty());
}

// Another program swaps the business folder for a link to elsewhere just as
// the first copy is created.
std::function<void()> swapFolder;
const sys::Table system = sys::table();
void swapOnCreate(int flags) {
    if ((flags & O_CREAT) != 0 && swapFolder) {
        std::exchange(swapFolder, nullptr)();
    }
}
int openSwapping(const char* path, int flags, mode_t mode) {
    swapOnCreate(flags);
    return system.open(path, flags, mode);
}
int openatSwapping(int dir, const char* path, int flags, mode_t mode) {
    swapOnCreate(flags);
    return system.openat(dir, path, flags, mode);
}

TEST(Links, AFolderSwappedForALinkDuringAnImportIsNotWrittenThrough) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const fs::path outside = scratch / "elsewhere";
    const fs::path moved = scratch / "moved";
    fs::create_directories(outside);
    const fs::path source = scratch / "lease.pdf";
    std::ofstream(source) << "lease";
    const Library lib = Library::init(root);
    Firm firm = bakery();
    lib.save({Library::parts({firm})});
    const fs::path folder = root / firm.id.text();
    fs::create_directory(folder);
    swapFolder = [&] {
        fs::rename(folder, moved);
        fs::create_directory_symlink(outside, folder);
    };
    sys::Table table = sys::table();
    table.open = openSwapping;
    table.openat = openatSwapping;
    {
        const sys::Override swapping(table);
        EXPECT_EQ(outcome([&] {
                      Library::Attached attached = lib.attach({source}, receipt(), firm);
                      Library::finish(attached);
                  }),
                  "ok");
    }
    EXPECT_FALSE(swapFolder);
    EXPECT_TRUE(fs::is_empty(outside));
    // The copy went into the folder that was opened, wherever it is now.
    ASSERT_EQ(firm.records.size(), 1u);
    EXPECT_EQ(tree(moved), (std::map<std::string, std::string>{{firm.records[0].leaf(), "lease"}}));
}

TEST(Links, ALinkedLibraryFolderIsSweptInsideItsBusinesses) {
    const Scratch scratch;
    const fs::path real = scratch / "disk" / "Quillbox";
    const fs::path root = scratch / "Quillbox";
    fs::create_directories(real);
    fs::create_directory_symlink(real, root);
    const Firm firm = bakery();
    const Firm unnamed = bakery();
    Library::init(root).save({Library::parts({firm})});
    const std::string leftover = files::temporaryName();
    const fs::path kept = real / firm.id.text() / "kept.pdf";
    const std::vector<fs::path> swept = {real / leftover, real / firm.id.text() / leftover};
    // Folders the index does not name, and names of another pattern, stay.
    const std::vector<fs::path> stays = {kept, real / unnamed.id.text() / leftover};
    for (const auto& file : swept) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "partial";
    }
    for (const auto& file : stays) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
    // A restored business's folder that never took its name goes with all it
    // holds, without following the links inside it; a link of the pattern
    // is not a folder of ours and stays, as does what it points to.
    const fs::path outside = scratch / "elsewhere";
    fs::create_directories(outside);
    std::ofstream(outside / "precious.pdf") << "precious";
    const fs::path staged = real / files::temporaryName();
    fs::create_directories(staged / "inner");
    std::ofstream(staged / "copy.pdf") << "partial";
    std::ofstream(staged / "inner" / "deep.pdf") << "partial";
    fs::create_directory_symlink(outside, staged / "out");
    fs::create_symlink(outside / "precious.pdf", staged / "precious.pdf");
    const fs::path linked = real / files::temporaryName();
    fs::create_directory_symlink(outside, linked);

    const std::vector<Firm> loaded = Library::init(root).load();
    ASSERT_EQ(loaded.size(), 1u);
    for (const auto& file : swept) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (const auto& file : stays) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(staged)));
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_EQ(tree(outside), (std::map<std::string, std::string>{{"precious.pdf", "precious"}}));
}

} // namespace
} // namespace quillbox::hardening::links_test
