/*
 * Exercises the library folder as a whole: creating and locking it, saving and loading the index,
 * refusing a bad index, and clearing leftover temporary files. Library::init comes first and takes
 * the lock, which is held until the object goes; load and save then work on the index under that
 * root. Tests often put their own bytes in place of the index after init, then check both the
 * sentence thrown and that the file was left as it was.
 */
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"
#include "support.h"

#include <sys/wait.h>
#include <unistd.h>

namespace quillbox::testing::library_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

const fs::path fixtures = fs::path(QUILLBOX_FIXTURES) / "storage";

TEST(Library, FirstRunCreatesTheFolderAndNoIndex) {
    const Scratch scratch;
    const fs::path root = scratch / "share" / "Quillbox";
    const Library lib = Library::init(root);
    // The missing parent is made as well, and with the same owner-only mode as the root.
    EXPECT_EQ(modeOf(scratch / "share"), 0700u);
    EXPECT_EQ(modeOf(root), 0700u);
    // A missing index means an empty library, and loading it must not create one.
    EXPECT_THAT(lib.load(), IsEmpty());
    EXPECT_FALSE(fs::exists(lib.index()));

    // Saving no businesses still writes an index, an empty array, so from here on the file exists.
    lib.save({});
    EXPECT_EQ(slurp(lib.index()), "[]");
    EXPECT_EQ(modeOf(lib.index()), 0600u);
}

TEST(Library, ExistingFolderKeepsItsMode) {
    const Scratch scratch;
    fs::create_directory(scratch / "Quillbox");
    fs::permissions(scratch / "Quillbox", fs::perms(0750));
    const Library lib = Library::init(scratch / "Quillbox");
    // The mode of a folder that was already there is left alone; the lock file made inside it
    // still gets 0600.
    EXPECT_EQ(modeOf(scratch / "Quillbox"), 0750u);
    EXPECT_EQ(modeOf(scratch / "Quillbox" / ".lock"), 0600u);
}

TEST(Library, PlainFileInTheWayOfTheRoot) {
    const Scratch scratch;
    put(scratch / "Quillbox", "not a folder");
    EXPECT_THAT([&] { Library::init(scratch / "Quillbox"); },
                ThrowsMessage<SystemError>(StrEq("Could not create “Quillbox”: File exists.")));
    EXPECT_EQ(slurp(scratch / "Quillbox"), "not a folder");
}

TEST(Library, SavedBusinessesLoadInOrder) {
    const Scratch scratch;
    const Library lib = Library::init(scratch / "Quillbox");
    Firm first = business("Harbor Bakery");
    Firm second = business("Pine Street Books");
    second.records = first.records; // the same ids in two businesses are fine
    lib.save({Library::parts({first, second})});
    const auto loaded = lib.load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "Harbor Bakery");
    EXPECT_EQ(loaded[1].name, "Pine Street Books");
    EXPECT_EQ(loaded[1].records[1].filename, "Invoice 12.pdf");
    // The file must hold exactly the bytes of the plain encoder, so however save builds its
    // output, the result may not differ from it.
    EXPECT_EQ(slurp(lib.index()), codec::encode(std::vector<Firm>{first, second}));
}

TEST(Library, EmptyArrayLoadsEmpty) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    // The spaces and the line end make this differ from the “[]” that save writes, and it must
    // still load as empty.
    put(lib.index(), " [ ]\n");
    EXPECT_THAT(lib.load(), IsEmpty());
}

TEST(Library, RefusedIndexIsLeftByteForByte) {
    Firm big = business();
    // The records are valid and their ids differ, so it is the quantity that gets this index
    // refused; the next test loads 20,000 of the same kind.
    big.records.assign(100'000, entry());
    for (auto& record : big.records) {
        record.id = Uuid::random();
    }
    const std::string newer = slurp(fixtures / "version-2.json");
    ASSERT_FALSE(newer.empty());
    std::vector<std::string> cases{newer, codec::encode(std::vector<Firm>{business(), big})};
    // A treatment other than the three, which no record can hold, in the
    // written form and in another one.
    Firm one = business();
    one.records = {entry()};
    const std::string written = codec::encode(std::vector<Firm>{one});
    // The comparison must be exact: “record” differs from the accepted “Record” by case alone, and
    // “Income ” has a trailing space.
    for (const char* mode : {"record", "Income ", "", "Profit"}) {
        std::string bytes = written;
        // The 15 characters replaced are the whole pair: 6 for the quoted key, 1 for the colon and
        // 8 for the quoted value. With a single record in the index, the first match is the one
        // meant.
        bytes.replace(bytes.find(R"("mode":"Record")"), 15,
                      R"("mode":")" + std::string(mode) + '"');
        cases.push_back(bytes);
        // The leading space makes it an index in another form than the written one, so the same
        // bad value is tried on that path too.
        cases.push_back(" " + bytes);
    }
    for (const auto& bytes : cases) {
        const Scratch scratch;
        const Library lib = Library::init(scratch.path());
        put(lib.index(), bytes);
        EXPECT_THAT([&] { lib.load(); }, ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
        EXPECT_EQ(slurp(lib.index()), bytes);
    }
}

// Loading lets the text go while it decodes the written form; an index in
// another form, found out only near its end, is read again by the full rules:
// what they accept loads whole, what they refuse gets their sentence.
TEST(Library, AnIndexInAnotherFormIsReadByTheFullRules) {
    Firm big = business();
    big.records.assign(20'000, entry());
    for (auto& record : big.records) {
        record.id = Uuid::random();
    }
    const std::string written = codec::encode(std::vector<Firm>{big});
    // The position lies in the last record, so nearly the whole index has been decoded before the
    // difference shows. It holds for both copies below, as each is changed separately.
    const std::size_t last = written.rfind(R"("archived":false)");
    std::string later = written;
    // An unknown key whose number is too large for a double, which ends near 1.8e308. The full
    // rules pass over it, so the index still loads.
    later.insert(last, R"("posted2":1e400,)");
    std::string wrong = written;
    // The 16 characters are the quoted key (10), the colon (1) and “false” (5); a number takes the
    // place of the truth value.
    wrong.replace(last, 16, R"("archived":1)");
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    for (const std::string& bytes : {written, later}) {
        put(lib.index(), bytes);
        const auto loaded = lib.load();
        ASSERT_EQ(loaded.size(), 1u);
        // Comparing the whole business shows that reading again neither doubles nor loses records
        // from the first attempt.
        EXPECT_EQ(loaded[0], big);
    }
    put(lib.index(), wrong);
    EXPECT_THAT([&] { lib.load(); },
                ThrowsMessage<DecodeError>(StrEq(
                    "A record in “library.json” has an “archived” that is not true or false.")));
    EXPECT_EQ(slurp(lib.index()), wrong);
}

TEST(Library, UnreadableIndexIsAFailureNotAnEmptyLibrary) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    // Opening a link with a missing target gives the same error code as opening a missing file.
    // Load must tell them apart, or this library would pass for an empty one and a later save
    // could replace the link.
    fs::create_symlink(scratch / "elsewhere" / "library.json", lib.index());
    EXPECT_THAT([&] { lib.load(); },
                ThrowsMessage<SystemError>(
                    StrEq("Could not open “library.json”: No such file or directory.")));
    EXPECT_TRUE(fs::is_symlink(lib.index()));

    fs::remove(lib.index());
    fs::create_directory(lib.index());
    EXPECT_THAT([&] { lib.load(); }, ThrowsMessage<SystemError>(
                                         StrEq("Could not open “library.json”: Is a directory.")));
}

TEST(Library, SaveValidatesEveryBusinessBeforeWriting) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    Firm bad = business();
    bad.records[0].cents = -1;
    EXPECT_THAT(
        [&] {
            // The bad business comes last, so a save that wrote each one as soon as it was checked
            // would already have put two on disk.
            lib.save({Library::parts({business(), business(), bad})});
        },
        ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
    EXPECT_FALSE(fs::exists(lib.index()));

    lib.save({Library::parts({business()})});
    const std::string before = slurp(lib.index());
    EXPECT_THAT(
        [&] {
            lib.save({Library::parts({business(), business(), bad})});
        },
        ThrowsMessage<Problem>(StrEq(messages::invalidLibrary)));
    EXPECT_EQ(slurp(lib.index()), before);
}

TEST(Library, LeftoverTemporaryFilesGoOnlyAfterASuccessfulLoad) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    const std::string leftover = ".quillbox-0123456789abcdef.tmp";
    // None of these is a temporary name: the first lacks the prefix, the second has nothing
    // between prefix and suffix, and the third goes on after the suffix.
    const auto keep = {"notes.tmp", ".quillbox-.tmp", ".quillbox-x.tmp.bak"};
    put(scratch / leftover, "half an index");
    for (const auto* name : keep) {
        put(scratch / name, "the user's");
    }
    // A restored business's folder that never took its name.
    fs::create_directory(scratch / ".quillbox-folder.tmp");
    put(scratch / ".quillbox-folder.tmp" / "copy.pdf", "half a restore");
    fs::create_directory(scratch / "6F1D2C3B-4A59-4E87-9D10-2B3C4D5E6F70");
    // The same temporary name one level down must survive, since the clearing covers the root's
    // own entries and does not enter business folders.
    put(scratch / "6F1D2C3B-4A59-4E87-9D10-2B3C4D5E6F70" / leftover, "in a business folder");

    fs::copy_file(fixtures / "version-2.json", lib.index());
    // While the index is refused, the leftovers stay, both the file and the folder with its copy.
    EXPECT_THROW(lib.load(), Problem);
    EXPECT_TRUE(fs::exists(scratch / leftover));
    EXPECT_TRUE(fs::exists(scratch / ".quillbox-folder.tmp" / "copy.pdf"));

    // Saving does not depend on the old index being readable; it replaces the refused one, and the
    // load after it can succeed and clear up.
    lib.save({});
    EXPECT_THAT(lib.load(), IsEmpty());
    EXPECT_FALSE(fs::exists(scratch / leftover));
    for (const auto* name : keep) {
        EXPECT_EQ(slurp(scratch / name), "the user's") << name;
    }
    EXPECT_FALSE(fs::exists(scratch / ".quillbox-folder.tmp"));
    EXPECT_TRUE(fs::exists(scratch / "6F1D2C3B-4A59-4E87-9D10-2B3C4D5E6F70" / leftover));
}

TEST(Library, TemporaryNames) {
    // The part between prefix and suffix must not be empty and may not contain a space;
    // hexadecimal digits and hyphens are accepted.
    const std::pair<const char*, bool> cases[] = {
        {".quillbox-0123456789abcdef.tmp", true},
        {".quillbox-6F1D2C3B-4A59-4E87-9D10-2B3C4D5E6F70.tmp", true},
        {".quillbox-.tmp", false},
        {".quillbox-a b.tmp", false},
        {".quillbox-abc.tmp.pdf", false},
        {"quillbox-abc.tmp", false},
        {".quillbox-abc", false},
        {"library.json", false},
    };
    for (const auto& [name, temporary] : cases) {
        EXPECT_EQ(files::isTemporary(name), temporary) << name;
    }
    EXPECT_TRUE(files::isTemporary(files::temporaryName()));
    // Two calls in a row must differ, or two temporary files in one folder could collide.
    EXPECT_NE(files::temporaryName(), files::temporaryName());
}

TEST(Library, SecondProcessGetsTheLockMessageAndTouchesNothing) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    lib.save({Library::parts({business()})});
    const std::string before = slurp(lib.index());
    const auto names = listing(scratch.path());

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has its own copy of the parent's Scratch and Library, so it must leave through
    // _exit. Returning would run their destructors and the rest of the test run a second time.
    if (child == 0) {
        ::close(pipe[0]);
        // Sent as it is if init succeeds, so the comparison in the parent then fails with readable
        // text.
        std::string message = "no failure";
        try {
            Library::init(scratch.path());
        } catch (const std::exception& error) {
            message = error.what();
        }
        [[maybe_unused]] auto written = ::write(pipe[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[256];
    // The loop ends when read returns 0, which needs every write end to be closed. That is why the
    // parent closed its own copy first; otherwise it would wait forever.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(message, "Another Quillbox is using this library.");
    EXPECT_EQ(slurp(lib.index()), before);
    // The refused init must leave no new entry behind, not even a temporary one.
    EXPECT_EQ(listing(scratch.path()), names);
}

TEST(Library, LockIsReleasedWithTheLibrary) {
    const Scratch scratch;
    { const Library lib = Library::init(scratch.path()); }
    // The first library went out of scope at the closing brace above, so its lock must be free
    // again within the same process.
    EXPECT_NO_THROW(Library::init(scratch.path()));
}

TEST(Library, FileIsRootBusinessAndLeaf) {
    const Scratch scratch;
    const Library lib = Library::init(scratch.path());
    Firm firm = business();
    firm.id = *Uuid::parse("6f1d2c3b-4a59-4e87-9d10-2b3c4d5e6f70");
    Record record = document("Invoice 12.PDF");
    record.id = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
    // The ids are parsed from lower case and written in upper case, while the extension goes from
    // “PDF” to “pdf”. The leaf is built from the record's id, so the name “Invoice 12” does not
    // appear in the path.
    EXPECT_EQ(lib.file(firm, record), lib.root() / "6F1D2C3B-4A59-4E87-9D10-2B3C4D5E6F70" /
                                          "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3.pdf");
}

} // namespace
} // namespace quillbox::testing::library_test
