// Links inside and around the library: a business folder that is a link is
// never written through, and a library folder that is a link (to another
// disk) is still swept of the leftovers of interrupted work.

#include "model/messages.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

namespace quillbox::hardening {
namespace {

Firm bakery() {
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Harbor Bakery";
    firm.structure = "Partnership";
    firm.location = "Maine";
    return firm;
}

Record receipt() {
    Record tmpl;
    tmpl.category = "Receipts";
    tmpl.year = 2025;
    tmpl.mode = "Record";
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
    lib.save({firm});
    const fs::path folder = root / firm.id.text();
    fs::create_directory_symlink(outside, folder);

    const std::string report = outcome([&] { lib.attach({source}, receipt(), firm); });
    EXPECT_EQ(report, "“" + folder.string() +
                          "” is a link or a file, not a folder; nothing was copied into it.");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(firm.records.empty());
}

TEST(Links, ALinkedLibraryFolderIsSweptInsideItsBusinesses) {
    const Scratch scratch;
    const fs::path real = scratch / "disk" / "Quillbox";
    const fs::path root = scratch / "Quillbox";
    fs::create_directories(real);
    fs::create_directory_symlink(real, root);
    const Firm firm = bakery();
    const Firm unnamed = bakery();
    Library::init(root).save({firm});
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
    const std::vector<Firm> loaded = Library::init(root).load();
    ASSERT_EQ(loaded.size(), 1u);
    for (const auto& file : swept) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (const auto& file : stays) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
}

} // namespace
} // namespace quillbox::hardening
