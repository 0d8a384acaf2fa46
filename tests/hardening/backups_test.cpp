// Hostile backups and plans: each ends with its sentence, and nothing is
// written anywhere but inside the new business's own folder.

#include "exchange/packet.h"
#include "exchange/restore.h"
#include "exchange/starter.h"
#include "model/codec.h"
#include "model/messages.h"
#include "storage/library.h"
#include "support.h"

namespace quillbox::hardening::backups_test {
namespace {

// Two table-driven tests feed damaged input to a reader and compare the outcome with one string
// per row: a success value or the exact error sentence. For backups, a new library with one
// document is exported, the row's function spoils the export, and snapshots of the disk from
// before and after the restore are compared. For plans, the row's bytes go into a file that
// Starter::init reads. Each row has its own Scratch folder, so rows do not affect one another.
const std::string invalid(messages::invalidLibrary);

// A library whose business has one document, and a backup of it.
struct Backup {
    fs::path root;
    fs::path folder;
    Firm firm;

    // The document is attached before the save, which takes both the business's records and the
    // staged file, and the export comes last because it needs the library to hold both. Afterwards
    // `firm` still has the exported record at index 0, which the rows edit.
    explicit Backup(const fs::path& base)
        : root(base / "Quillbox") {
        fs::create_directories(base / "in");
        fs::create_directories(base / "backups");
        const Library lib = Library::init(root);
        firm.id = Uuid::random();
        firm.name = "Harbor Bakery";
        firm.structure = Structure::partnership;
        firm.location = "Maine";
        put(base / "in" / "Invoice.pdf", "%PDF-1.4 invoice");
        Record tmpl;
        tmpl.category = Category::invoices;
        tmpl.year = 2025;
        tmpl.mode = Mode::income;
        tmpl.cents = 5000;
        Library::Attached attached = lib.attach({base / "in" / "Invoice.pdf"}, tmpl, firm);
        lib.save({.firms = Library::parts({firm}), .attached = &attached});
        folder = exportFirm(lib, firm, base / "backups", std::nullopt);
    }
};

struct Hostile {
    const char* name;
    // Changes the backup (its business, its text or its folder).
    void (*spoil)(Backup& backup);
    std::string message; // "ok" when the restore goes through
};

// Only the JSON is replaced; the copies under Documents stay as they were, so the text can
// disagree with the files.
void rewrite(Backup& b) {
    put(b.folder / "Business.json", codec::encode(b.firm));
}

void named(Backup& b, std::string name) {
    b.firm.records.at(0).filename = std::move(name);
    rewrite(b);
}

TEST(HostileBackups, EachEndsWithItsSentenceAndWritesOnlyTheNewFolder) {
    // The first four rows expect "ok" although their names climb or are absolute: the name is kept
    // as data while the document is stored under `leaf()`, as the checks after the restore show.
    // The NUL row passes its length, 14, because a string built from the bare literal would end
    // after "x".
    const Hostile cases[] = {
        {"name with a parent folder", [](Backup& b) { named(b, "../x.pdf"); }, "ok"},
        {"name that climbs", [](Backup& b) { named(b, "a/../../b.pdf"); }, "ok"},
        {"absolute name", [](Backup& b) { named(b, "/etc/cron.d/x.pdf"); }, "ok"},
        {"name with a NUL", [](Backup& b) { named(b, std::string("x\0/../../y.pdf", 14)); }, "ok"},
        {"name whose extension climbs", [](Backup& b) { named(b, "x.pdf/../../../y"); }, invalid},
        {"record id that is a path",
         [](Backup& b) {
             // The id is swapped in the encoded text because a Uuid cannot hold a path. JSON's
             // escaped slash decodes to a plain one, so the reader gets "../../../etc". If `find`
             // failed, `replace` would throw out_of_range.
             std::string text = codec::encode(b.firm);
             const std::string id = b.firm.records.at(0).id.text();
             text.replace(text.find(id), id.size(), "..\\/..\\/..\\/etc");
             put(b.folder / "Business.json", text);
         },
         "A record in “Business.json” has an “id” that is not a valid identifier."},
        {"100,000 records",
         [](Backup& b) {
             Record entry = b.firm.records.at(0);
             entry.filename.clear();
             entry.hash.clear();
             for (int i = 0; i < 100'000; ++i) {
                 // A new id for each copy keeps duplicates from being the reason for the refusal.
                 entry.id = Uuid::random();
                 b.firm.records.push_back(entry);
             }
             rewrite(b);
         },
         invalid},
        {"200 MB of text",
         [](Backup& b) {
             b.firm.records.at(0).note = std::string(200'000'000, 'w');
             rewrite(b);
         },
         "ok"},
        {"Documents is a link",
         [](Backup& b) {
             // The rename frees the name for the link. The link leads to the real folder with its
             // document intact, so the refusal rests on the link itself and not on absent content.
             fs::rename(b.folder / "Documents", b.folder / "Real");
             fs::create_directory_symlink(b.folder / "Real", b.folder / "Documents");
         },
         "Unsupported backup folder."},
        {"a document is a link",
         [](Backup& b) {
             const fs::path copy = b.folder / "Documents" / b.firm.records.at(0).leaf();
             fs::rename(copy, b.folder / "elsewhere.pdf");
             fs::create_symlink(b.folder / "elsewhere.pdf", copy);
         },
         std::string(messages::notRegular)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        Backup backup(scratch.path());
        // Spoiling comes before both snapshots, so its own changes are not counted. The library is
        // opened after them, so a change made by opening it would show too.
        c.spoil(backup);
        const auto library = tree(backup.root);
        const auto everything = shape(scratch.path());
        const Library lib = Library::init(backup.root);
        Firm restored;
        Library::Attached staged;
        EXPECT_EQ(outcome([&] {
                      restored = restoreFirm(lib, backup.folder, staged);
                      Library::finish(staged);
                  }),
                  c.message);
        const auto changed = changes(library, tree(backup.root));
        if (c.message != "ok") {
            EXPECT_THAT(changed, ::testing::IsEmpty());
            EXPECT_EQ(shape(scratch.path()), everything);
            continue;
        }
        EXPECT_EQ(restored.name, "Harbor Bakery (restored)");
        EXPECT_EQ(restored.records.at(0).filename, backup.firm.records.at(0).filename);
        const std::string folder = restored.id.text();
        // Exactly these two paths must be new or changed, in this order: the folder named after
        // the restored id and the document in it.
        EXPECT_THAT(changed,
                    ::testing::ElementsAre(folder, folder + "/" + restored.records.at(0).leaf()));
        EXPECT_EQ(slurp(lib.file(restored, restored.records.at(0))), "%PDF-1.4 invoice");
        // Outside the library nothing changed.
        auto outside = shape(scratch.path());
        // The prefix has no trailing slash, so it drops the entry of the folder itself along with
        // those below it.
        std::erase_if(outside, [&](const auto& entry) {
            return entry.first.starts_with("Quillbox/" + folder);
        });
        EXPECT_EQ(outside, everything);
    }
}

// The text is twice `depth` bytes long: 4,000 levels give 8,000 bytes, which pass the plan's size
// check, while 10,000 give 20,000 and are refused for their size.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Trailing spaces are legal JSON whitespace, so a plan keeps its meaning when it grows. A size
// below its length would cut it instead.
std::string padded(std::string plan, std::size_t size) {
    plan.resize(size, ' ');
    return plan;
}

TEST(HostilePlans, EachEndsWithItsSentenceAndWritesNothing) {
    const std::string valid = R"({"version":1,"structure":"Partnership","location":"Texas"})";
    const std::string small = "Choose a small Quillbox plan.";
    const std::string unsupported = "The plan format is unsupported.";
    // The size limit lies between 8,191 bytes, accepted, and 8,192, refused. Of repeated keys the
    // last value counts. Byte positions start at 0: the 0xFF has 51 bytes before it, and the NUL
    // has 13.
    const struct {
        const char* name;
        std::string bytes;
        std::string message; // the structure read when it is accepted
    } cases[] = {
        {"empty", "", "“texas.quillboxplan” is not valid JSON (byte 0)."},
        {"8191 bytes", padded(valid, 8191), "Partnership"},
        {"8192 bytes", padded(valid, 8192), small},
        {"1 MiB", padded(valid, 1 << 20), small},
        {"10,000 deep", nested(10'000), small},
        {"4,000 deep within the size limit", nested(4'000),
         "“texas.quillboxplan” is nested too deeply to read (byte 1024)."},
        {"duplicate keys, the last good",
         R"({"version":1,"structure":"LLC","location":"","structure":"Partnership"})",
         "Partnership"},
        {"duplicate keys, the last bad",
         R"({"version":1,"structure":"Partnership","location":"","structure":"LLC"})", unsupported},
        {"not UTF-8", "{\"version\":1,\"structure\":\"Partnership\",\"location\":\"\xff\"}",
         "“texas.quillboxplan” is not valid UTF-8 (byte 51)."},
        {"UTF-16", std::string("\xfe\xff\0{\0}", 6),
         "“texas.quillboxplan” is not valid JSON (byte 0)."},
        {"NUL inside", std::string("{\"version\":1,\0}", 15),
         "“texas.quillboxplan” is not valid JSON (byte 13)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scratch scratch;
        const fs::path plan = scratch / "texas.quillboxplan";
        put(plan, c.bytes);
        const auto before = shape(scratch.path());
        std::string result;
        try {
            result = token(Starter::init(plan).structure);
        } catch (const std::exception& error) {
            result = error.what();
        }
        EXPECT_EQ(result, c.message);
        EXPECT_EQ(shape(scratch.path()), before);
    }
}

} // namespace
} // namespace quillbox::hardening::backups_test
