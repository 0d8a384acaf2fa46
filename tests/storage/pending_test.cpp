// The record of names an import or a restore was about to give, settled by
// the next start-up against the index it loaded: only what the record names
// and the index does not is removed, and a record not of the written form
// removes nothing.

#include "storage/library.h"
#include "storage/pending.h"
#include "support.h"

#include <algorithm>
#include <cctype>

namespace quillbox::testing::pending_test {
namespace {

using ::testing::ElementsAre;

struct Stage {
    Scratch scratch;
    fs::path root = scratch / "Quillbox";
    Library lib = Library::init(root);
    Firm firm = business();
    fs::path folder = root / firm.id.text();
    std::string named = firm.records.at(1).leaf();

    Stage() {
        lib.save({Library::parts({firm})});
        fs::create_directories(folder);
        put(folder / named, "named copy");
    }
};

std::string fresh(const char* type) {
    return Uuid::random().text() + "." + type;
}

TEST(PendingNames, AStartUpKeepsWhatTheIndexNamesAndRemovesTheRest) {
    Stage stage;
    // An import's copy that the index came to name, one it never named, and
    // a link where a copy would be; a restored business's folder the index
    // never named, and the folder of a business it names.
    const std::string unnamed = fresh("pdf");
    put(stage.folder / unnamed, "never named");
    const std::string link = fresh("csv");
    put(stage.scratch / "elsewhere.csv", "not ours");
    fs::create_symlink(stage.scratch / "elsewhere.csv", stage.folder / link);
    const std::string restored = Uuid::random().text();
    fs::create_directories(stage.root / restored / "inner");
    put(stage.root / restored / "inner" / "copy.pdf", "restored");
    // The user's own files, which no record names.
    put(stage.folder / "notes.txt", "mine");
    fs::create_directories(stage.root / "Old papers");
    const std::string id = stage.firm.id.text();
    pending::write(stage.root,
                   {{id, stage.named}, {id, unnamed}, {id, link}, {restored, {}}, {id, {}}});
    EXPECT_EQ(modeOf(stage.root / pending::fileName), 0600u);

    ASSERT_EQ(stage.lib.load().size(), 1u);
    EXPECT_THAT(listing(stage.root), ElementsAre(".lock", id, "Old papers", "library.json"));
    std::vector<std::string> kept{stage.named, link, "notes.txt"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listing(stage.folder), kept);
    EXPECT_EQ(slurp(stage.folder / stage.named), "named copy");
    EXPECT_EQ(slurp(stage.scratch / "elsewhere.csv"), "not ours");
}

TEST(PendingNames, ARecordNotOfTheWrittenFormRemovesNothing) {
    const std::string header = "Quillbox pending names\n";
    const std::string restored = Uuid::random().text();
    const std::string lower = [&] {
        std::string text = restored;
        std::transform(text.begin(), text.end(), text.begin(), ::tolower);
        return text;
    }();
    const std::string cases[] = {
        restored + "\n",                               // no header
        header + restored,                             // a line cut short
        header + lower + "\n",                         // not as ids are written
        header + restored + "/../" + restored + "\n",  // a path, not a name
        header + restored + "/" + fresh("exe") + "\n", // not an accepted type
        header + restored + "/" + fresh("pdf") + "/x\n",
        header + "\n" + restored + "\n",
        header + restored + " \n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        Stage stage;
        fs::create_directories(stage.root / restored);
        put(stage.root / restored / "copy.pdf", "restored");
        put(stage.root / pending::fileName, text);
        ASSERT_EQ(stage.lib.load().size(), 1u);
        EXPECT_EQ(slurp(stage.root / restored / "copy.pdf"), "restored");
        EXPECT_EQ(slurp(stage.root / pending::fileName), text);
    }
}

} // namespace
} // namespace quillbox::testing::pending_test
