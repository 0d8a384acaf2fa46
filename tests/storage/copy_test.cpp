/*
 * Checks, on real files in a scratch folder, how content is digested, copied and attached to a
 * business as records. Expected digests come from oracle(), which calls OpenSSL directly, so a
 * wrong digest() shows up as a difference. The Copying tests share a fixture with a library and,
 * beside it, a folder of source files. Attaching has two stages: attach() adds the records and
 * makes copies under temporary names, then finish(), or a save that is given the Attached value,
 * puts the final names in place; discard() drops the copies when that save fails. Faults come from
 * overriding the table of system calls for one scope.
 */
#include "model/messages.h"
#include "model/problem.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/library.h"
#include "support.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillbox::testing::copy_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The SHA-256 of no bytes. It is the expected sum of empty files, and elsewhere a well-formed
// digest that does not match a source with content.
const std::string emptySum = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string unsupported = "Unsupported file format. Export as a PDF or CSV first.";

// The name is that of the file being imported, not of the record it matches, which may be called
// something else.
std::string duplicate(const std::string& name) {
    return "A copy of " + name +
           " already exists in this business. Check all years and Archive. Nothing imported.";
}

std::string oracle(const std::string& bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, then the low four: the byte 0xba gives 11 and 10, so "ba".
        text += "0123456789abcdef"[sum[i] >> 4];
        text += "0123456789abcdef"[sum[i] & 15];
    }
    return text;
}

TEST(Digest, WholeContentInLowerHex) {
    const Scratch scratch;
    // Two blocks of 1 MiB and 3 bytes more, so a reader that works in blocks also meets a short
    // last one.
    std::string large(2 * 0x100000 + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        // The pattern repeats every 251 bytes, which does not divide 1 MiB, so blocks that are
        // swapped or read twice change the sum.
        large[i] = static_cast<char>(i * 7 % 251);
    }
    const std::pair<std::string, std::string> cases[] = {
        {"", emptySum},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(0x100000, 'q'), oracle(std::string(0x100000, 'q'))},
        {large, oracle(large)},
    };
    for (const auto& [bytes, sum] : cases) {
        SCOPED_TRACE(bytes.size());
        put(scratch / "file.txt", bytes);
        EXPECT_EQ(digest(scratch / "file.txt"), sum);
    }
    // The last case left the large content in file.txt. A link to a regular file is followed here,
    // whereas Library::copy refuses one.
    fs::create_symlink(scratch / "file.txt", scratch / "link.txt");
    EXPECT_EQ(digest(scratch / "link.txt"), oracle(large));
}

TEST(Digest, DevicesFifosAndFoldersEndWithTheRegularFileMessage) {
    const Scratch scratch;
    // The type has to be checked before reading: /dev/zero has no end, and a plain read-only open
    // of a FIFO without a writer would block the test.
    fs::create_symlink("/dev/zero", scratch / "zero.pdf");
    ASSERT_EQ(::mkfifo((scratch / "pipe.pdf").c_str(), 0600), 0);
    fs::create_directory(scratch / "folder.pdf");
    for (const auto* name : {"zero.pdf", "pipe.pdf", "folder.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { digest(scratch / name); },
                    ThrowsMessage<Problem>(StrEq(messages::notRegular)));
    }
    EXPECT_THAT(
        [&] { digest(scratch / "gone.pdf"); },
        ThrowsMessage<SystemError>(StrEq("Could not open “gone.pdf”: No such file or directory.")));
}

// Member order matters: the library and the source folder are both built from scratch, so it must
// come first, and it is destroyed last. The sources lie outside the library's root and so stay out
// of its listings.
struct Copying : ::testing::Test {
    Scratch scratch;
    Library lib = Library::init(scratch / "Quillbox");
    fs::path in = scratch / "in";

    void SetUp() override { fs::create_directory(in); }

    fs::path source(const std::string& name, const std::string& bytes) {
        put(in / name, bytes);
        return in / name;
    }
};

TEST_F(Copying, CopyIsProvedAndModesAreExact) {
    // This mask takes away the owner's write bit: a file created with 0600 would end up 0400 and a
    // folder created with 0700 would end up 0500. The exact modes below therefore cannot come from
    // the creating calls alone.
    const Umask mask(0277);
    const auto from = source("Invoice 12.pdf", "%PDF-1.7 invoice");
    // Neither Export nor Documents exists yet, so the copy has to create both levels, each with
    // mode 0700.
    const fs::path dest = scratch / "Export" / "Documents" / "Invoice 12.pdf";
    lib.copy(from, dest, oracle("%PDF-1.7 invoice"), files::Place::outside);
    EXPECT_EQ(slurp(dest), "%PDF-1.7 invoice");
    EXPECT_EQ(modeOf(dest), 0600u);
    EXPECT_EQ(modeOf(scratch / "Export"), 0700u);
    EXPECT_EQ(modeOf(scratch / "Export" / "Documents"), 0700u);
}

TEST_F(Copying, SourcesThatAreNotRegularFilesAreRefusedBeforeAnythingIsWritten) {
    const auto pdf = source("valid.pdf", "%PDF-1.7");
    // The link's target is a regular file whose digest matches the one passed below, so only the
    // link itself can be the reason for the refusal.
    fs::create_symlink(pdf, in / "link.pdf");
    ASSERT_EQ(::mkfifo((in / "pipe.pdf").c_str(), 0600), 0);
    fs::create_directory(in / "folder.pdf");
    fs::create_symlink("/dev/zero", in / "zero.pdf");
    for (const auto* name : {"link.pdf", "pipe.pdf", "folder.pdf", "zero.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { lib.copy(in / name, lib.root() / "F" / "copy.pdf", oracle("%PDF-1.7")); },
                    ThrowsMessage<Problem>(StrEq(messages::notRegular)));
    }
    EXPECT_THAT(
        [&] { lib.copy(in / "gone.pdf", lib.root() / "F" / "copy.pdf", emptySum); },
        ThrowsMessage<SystemError>(StrEq("Could not open “gone.pdf”: No such file or directory.")));
    // The folder F would have been created for the first destination. Its absence shows that each
    // source was refused before any folder was made.
    EXPECT_FALSE(fs::exists(lib.root() / "F"));
}

TEST_F(Copying, WrongDigestFailsVerificationAndLeavesTheCopyToTheCaller) {
    const auto from = source("a.pdf", "%PDF-1.7");
    EXPECT_THAT([&] { lib.copy(from, lib.root() / "F" / "a.pdf", emptySum); },
                ThrowsMessage<Problem>(StrEq(messages::failedVerification)));
    // A failed verification does not remove the copy, so a caller that wants nothing left behind
    // has to delete it.
    EXPECT_EQ(slurp(lib.root() / "F" / "a.pdf"), "%PDF-1.7");
}

TEST_F(Copying, ExistingDestinationIsNeverReplaced) {
    const auto from = source("a.pdf", "new");
    put(scratch / "a.pdf", "old");
    EXPECT_THAT([&] { lib.copy(from, scratch / "a.pdf", oracle("new")); },
                ThrowsMessage<SystemError>(StrEq("Could not copy “a.pdf”: File exists.")));
    EXPECT_EQ(slurp(scratch / "a.pdf"), "old");
}

TEST_F(Copying, KernelCopyRefusalsFallBackToReadAndWrite) {
    // More than 3 MiB with a different last byte, so a fallback that loses or repeats part of the
    // content is noticed.
    std::string bytes(3 * 0x100000 + 11, 'x');
    bytes.back() = 'y';
    const auto from = source("big.csv", bytes);
    // These four codes mean that the kernel cannot do this kind of copy here, not that the data is
    // bad, so the content must still arrive by read and write.
    for (const int code : {EXDEV, ENOSYS, EINVAL, EOPNOTSUPP}) {
        SCOPED_TRACE(code);
        // Each code needs its own destination, because a copy does not replace an existing file.
        const fs::path dest = scratch / ("copy" + std::to_string(code) + ".csv");
        const sys::Override guard(failOn<&sys::Table::copy_file_range>(1, code));
        lib.copy(from, dest, oracle(bytes));
        EXPECT_EQ(slurp(dest), bytes);
    }
    // EIO is a real failure of the disk and must be reported, not hidden by a second attempt with
    // read and write.
    const sys::Override guard(failOn<&sys::Table::copy_file_range>(1, EIO));
    EXPECT_THAT([&] { lib.copy(from, scratch / "eio.csv", oracle(bytes)); },
                ThrowsMessage<SystemError>(StrEq("Could not copy “big.csv”: Input/output error.")));
}

TEST_F(Copying, CopyFromAnOpenedSource) {
    const auto from = source("Receipt.png", "PNG bytes");
    // The source is looked up by name relative to this descriptor, and copy() then takes the
    // opened result instead of a path.
    const Fd folder(::open(in.c_str(), O_RDONLY | O_DIRECTORY));
    lib.copy(files::openSourceAt(folder.get(), "Receipt.png"), lib.root() / "F" / "r.png",
             oracle("PNG bytes"));
    EXPECT_EQ(slurp(lib.root() / "F" / "r.png"), "PNG bytes");
    fs::create_symlink(from, in / "link.png");
    EXPECT_THAT([&] { files::openSourceAt(folder.get(), "link.png"); },
                ThrowsMessage<Problem>(StrEq(messages::notRegular)));
}

// Sets every field that the attach test expects to find again in each new record. An empty title
// asks for one made from the file's name.
Record templateRecord(std::string title) {
    Record tmpl = entry();
    tmpl.title = std::move(title);
    tmpl.category = Category::receipts;
    tmpl.year = 2025;
    tmpl.note = "Paid by card";
    tmpl.mode = Mode::expense;
    tmpl.cents = 4250;
    tmpl.posted = 760000000.5;
    return tmpl;
}

TEST_F(Copying, AttachPutsVerifiedCopiesInFront) {
    struct Case {
        std::vector<std::string> names;
        const char* title;
        std::vector<std::string> titles; // new records, front first
    };
    // An empty title becomes the file name without its last extension only, so "a.b.c.pdf" gives
    // "a.b.c". With several files the given title is ignored and each record is titled after its
    // own file. Each record goes to the front in turn, so A, B, C end up as C, B, A.
    const Case cases[] = {
        {{"Invoice 12.pdf"}, "March rent", {"March rent"}},
        {{"Invoice 12.pdf"}, "", {"Invoice 12"}},
        {{"a.b.c.pdf"}, "", {"a.b.c"}},
        {{"A.pdf", "B.csv", "C.txt"}, "March rent", {"C", "B", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.front());
        Firm firm = business();
        const auto before = firm.records;
        std::vector<fs::path> paths;
        for (const auto& name : c.names) {
            // The name is part of the content so that the files of one batch differ; equal content
            // would be refused as a duplicate.
            paths.push_back(source(name, "content of " + name + c.title));
        }
        const Umask mask(0277);
        Library::Attached attached = lib.attach(paths, templateRecord(c.title), firm);
        ASSERT_EQ(firm.records.size(), before.size() + c.names.size());
        // Until they are named, the copies have temporary names only.
        const auto waiting = listing(lib.root() / firm.id.text());
        EXPECT_EQ(waiting.size(), c.names.size());
        for (const auto& name : waiting) {
            EXPECT_TRUE(files::isTemporary(name)) << name;
        }
        Library::finish(attached);
        EXPECT_EQ(modeOf(lib.root() / firm.id.text()), 0700u);
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            const Record& record = firm.records[i];
            // Records run opposite to the names: with three files, record 0 belongs to names[2],
            // "C.txt", and record 2 to names[0], "A.pdf".
            const std::string& name = c.names[c.names.size() - 1 - i];
            SCOPED_TRACE(name);
            EXPECT_EQ(record.title, c.titles[i]);
            EXPECT_EQ(record.filename, name);
            EXPECT_EQ(record.hash, oracle("content of " + name + c.title));
            EXPECT_EQ(record.category, Category::receipts);
            EXPECT_EQ(record.year, 2025);
            EXPECT_EQ(record.note, "Paid by card");
            EXPECT_EQ(record.mode, Mode::expense);
            EXPECT_EQ(record.cents, 4250);
            EXPECT_EQ(record.posted, 760000000.5);
            EXPECT_EQ(slurp(lib.file(firm, record)), "content of " + name + c.title);
            EXPECT_EQ(modeOf(lib.file(firm, record)), 0600u);
        }
        // The last record is still the old one, so the new records went in front of it.
        EXPECT_EQ(firm.records.back().id, before.back().id);
    }
}

TEST_F(Copying, AttachNamesAndTypes) {
    Firm firm = business();
    (void)lib.attach({source("REPORT.PDF", "report")}, templateRecord(""), firm);
    EXPECT_EQ(firm.records[0].filename, "REPORT.PDF");
    // The record keeps the name as the user wrote it, while the stored file is named after the
    // record's id with the extension in lower case.
    EXPECT_EQ(lib.file(firm, firm.records[0]).filename(), firm.records[0].id.text() + ".pdf");

    (void)lib.attach({source("empty.txt", "")}, templateRecord(""), firm);
    EXPECT_EQ(firm.records[0].hash, emptySum);

    // The type comes from the extension. By the rules of std::filesystem, "notes" and ".pdf" have
    // none, and that of "scan.pdf." is a lone dot.
    for (const auto* name : {"notes", "scan.gif", ".pdf", "scan.pdf."}) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { (void)lib.attach({source(name, name)}, templateRecord(""), firm); },
                    ThrowsMessage<Problem>(StrEq(unsupported)));
    }
    // The digest comes first: an unreadable file reports the read error.
    EXPECT_THAT(
        [&] { (void)lib.attach({in / "gone.gif"}, templateRecord(""), firm); },
        ThrowsMessage<SystemError>(StrEq("Could not open “gone.gif”: No such file or directory.")));
    // One copy each from the two accepted imports; the refused ones added nothing to the folder.
    EXPECT_EQ(listing(lib.root() / firm.id.text()).size(), 2u);
}

TEST_F(Copying, FailedBatchLeavesNoCopyAndNoNewFolder) {
    const auto first = source("one.pdf", "one");
    const auto second = source("two.csv", "two");
    fs::create_symlink(source("three.pdf", "three"), in / "link.pdf");
    struct Case {
        const char* name;
        fs::path third;
        std::string message;
    };
    // The first two files are good in each case, so two copies may already exist when the third
    // fails. Duplicates are also found inside the batch: "again.pdf" has the content of "two.csv",
    // and the message names the later file.
    const Case cases[] = {
        {"unsupported", source("scan.gif", "gif"), unsupported},
        {"same file twice", first, duplicate("one.pdf")},
        {"same content, other name", source("again.pdf", "two"), duplicate("again.pdf")},
        {"a link", in / "link.pdf", std::string(messages::notRegular)},
        {"missing", in / "gone.pdf", "Could not open “gone.pdf”: No such file or directory."},
    };
    lib.save({Library::parts({business()})});
    const std::string index = slurp(lib.index());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm firm = business();
        EXPECT_THAT(
            [&] {
                (void)lib.attach({first, second, c.third}, templateRecord(""), firm);
            },
            ThrowsMessage<std::exception>(StrEq(c.message)));
        // The business had no folder before, so undoing the batch must remove the folder as well
        // as the copies in it.
        EXPECT_FALSE(fs::exists(lib.root() / firm.id.text()));
    }
    EXPECT_EQ(slurp(lib.index()), index);
    EXPECT_THAT(listing(lib.root()), ElementsAre(".lock", "library.json"));
}

TEST_F(Copying, FailedBatchKeepsAFolderThatWasThere) {
    Firm firm = business();
    Library::Attached earlier =
        lib.attach({source("earlier.pdf", "earlier")}, templateRecord(""), firm);
    // This save gives the earlier copy its final name, so the listing taken next is the state that
    // each failed import must return to.
    lib.save({.firms = Library::parts({firm}), .attached = &earlier});
    const auto kept = listing(lib.root() / firm.id.text());
    const std::string index = slurp(lib.index());
    // Each step of an import of two copies into the existing folder fails
    // once: the copies' fsyncs, the renames to their final names and the
    // folder's fsync after them (the last two past the index's commit point,
    // as the save runs them, after the fsyncs of the new index and of the
    // pending record and its folder).
    struct Case {
        const char* name;
        sys::Table (*table)();
        std::string message;
    };
    // The counts follow the order of calls. Fsyncs 1 and 2 are the two copies, 3 is the new index,
    // 4 and 5 are the pending record and its folder, and 6 is the business's folder. When the
    // second rename fails, the first copy already has its final name and must go too.
    const Case cases[] = {
        {"the second copy's fsync", [] { return failOn<&sys::Table::fsync>(2, EIO); },
         "Could not copy “two.pdf”: Input/output error."},
        {"the second rename", [] { return failOn<&sys::Table::renameat2>(2, EIO); },
         "Could not copy “two.pdf”: Input/output error."},
        {"the folder's fsync", [] { return failOn<&sys::Table::fsync>(6, EIO); },
         "Could not save changes to “" + firm.id.text() + "”: Input/output error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firm next = firm;
        const std::vector<fs::path> two{source("one.pdf", "first of two"),
                                        source("two.pdf", "second of two")};
        EXPECT_THAT(
            [&] {
                const sys::Override guard(c.table());
                Library::Attached attached = lib.attach(two, templateRecord(""), next);
                // If attach() throws, there is no Attached value yet and it has to clean up by
                // itself. Once it has returned, a failed save leaves the copies to the caller, who
                // must call discard().
                try {
                    lib.save({.firms = Library::parts({next}), .attached = &attached});
                } catch (...) {
                    Library::discard(attached);
                    throw;
                }
            },
            ThrowsMessage<SystemError>(StrEq(c.message)));
        EXPECT_EQ(listing(lib.root() / firm.id.text()), kept);
        // Two of the failures come after the new index was committed, so the save must also have
        // put the old index back.
        EXPECT_EQ(slurp(lib.index()), index);
    }
}

TEST_F(Copying, DuplicateOfAnArchivedRecordOfAnotherYear) {
    Firm firm = business();
    // The stored record differs in file name and year and is archived; the equal digest alone
    // makes the import a duplicate.
    Record old = document("Old statement.pdf", oracle("statement"));
    old.year = 2019;
    old.archived = true;
    firm.records.push_back(old);
    EXPECT_THAT([&] { (void)lib.attach({source("Statement.pdf", "statement")}, {}, firm); },
                ThrowsMessage<Problem>(StrEq(duplicate("Statement.pdf"))));
}

TEST_F(Copying, EmptyListChangesNothing) {
    Firm firm = business();
    (void)lib.attach({}, templateRecord(""), firm);
    EXPECT_EQ(firm.records.size(), 2u);
    // Not even a folder for the business is made; the lock file is there from init().
    EXPECT_THAT(listing(lib.root()), ElementsAre(".lock"));
}

// Another program creates the destination between our checks; its file stays.
int racingOpen(int dir, const char* path, int flags, mode_t mode) {
    // Only exclusive creation is raced; other opens go to the real call.
    if ((flags & O_EXCL) != 0) {
        const int fd = ::openat(dir, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        [[maybe_unused]] const auto written = ::write(fd, "someone else's", 14);
        ::close(fd);
        // Set after the close, which could change errno itself. The caller sees the same result as
        // if it had lost the race.
        errno = EEXIST;
        return -1;
    }
    return real.openat(dir, path, flags, mode);
}

TEST_F(Copying, CleanUpNeverRemovesAFileItDidNotWrite) {
    Firm firm = business();
    sys::Table table = sys::table();
    table.openat = racingOpen;
    const sys::Override guard(table);
    EXPECT_THAT([&] { (void)lib.attach({source("one.pdf", "one")}, {}, firm); },
                ThrowsMessage<SystemError>(StrEq("Could not copy “one.pdf”: File exists.")));
    // The file sits under the very name that the import chose for its copy. Clean-up may therefore
    // remove only what its own open created, not whatever has that name.
    const auto left = listing(lib.root() / firm.id.text());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(slurp(lib.root() / firm.id.text() / left[0]), "someone else's");
}

} // namespace
} // namespace quillbox::testing::copy_test
