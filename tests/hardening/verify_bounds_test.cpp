// Verifying a folder handed back is bounded in memory whatever its index
// holds: "Index.csv" is read as a stream under an address-space limit far
// below its size, an index claiming more rows than a business can hold is
// refused, and running out of memory is a sentence, never the end of the
// program.

#include "exchange/format.h"
#include "exchange/packet.h"
#include "exchange/verify.h"
#include "model/codec.h"
#include "storage/digest.h"
#include "support.h"

#include <sys/resource.h>

namespace quillbox::hardening::verify_bounds_test {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
// What the child may take beyond what it holds when it starts: well below the
// size of each index written here.
constexpr std::size_t room = 128 * mib;

const std::string document = "5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57.txt";
const std::string content = "the proved bytes\n";

// The address space this process holds now.
std::size_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Verifies `folder` in a child held to `room` bytes of address space beyond
// what it holds, and reports what it found ("N verified, M other, longest
// title T") or the sentence raised.
std::string verifiedWithin(const fs::path& folder) {
    return watched(
        [&] {
            const auto limit = static_cast<rlim_t>(addressSpace() + room);
            const rlimit held{limit, limit};
            ::setrlimit(RLIMIT_AS, &held);
            std::size_t verified = 0;
            std::size_t other = 0;
            std::size_t longest = 0;
            const std::string what = outcome([&] {
                const Proof proof = verifyExport(folder);
                for (const auto& item : proof.items) {
                    ++(item.state == Proof::State::verified ? verified : other);
                    longest = std::max(longest, item.title.size());
                }
            });
            if (what != "ok") {
                return what;
            }
            return std::to_string(verified) + " verified, " + std::to_string(other) +
                   " other, longest title " + std::to_string(longest);
        },
        std::chrono::seconds(120));
}

// A packet folder with one stored document and an "Index.csv" whose rows
// after the header come from `rows`, written as the export writes them.
struct Packet {
    explicit Packet(const fs::path& at)
        : folder(at)
        , out((fs::create_directories(at / "Documents"), at / "Index.csv"), std::ios::binary) {
        put(folder / "Documents" / document, content);
        out << csv(std::vector<std::string>(indexColumns.begin(), indexColumns.end()));
    }
    void entry(const std::string& title, const std::string& note) {
        out << csv({title, "2025", "", "Other", "Expense", "12.50", note, "", "", ""});
    }
    void listed(const std::string& title, const std::string& note) {
        out << csv({title, "2025", "", "Receipts", "Record", "", note, "receipt.txt",
                    "Documents/" + document, digestOf(content)});
    }
    const fs::path& close() {
        out.close();
        return folder;
    }
    fs::path folder;
    std::ofstream out;
};

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true; // the sanitizers reserve terabytes of address space
#else
    return false;
#endif
}

TEST(VerifyBounds, ALargeIndexIsReadAsAStream) {
    if (sanitized())
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    const Scratch scratch;
    // 70,000 rows of 3 KB notes with a line break inside the quotes: 210 MB.
    const std::string note = std::string(1500, 'n') + "\n" + std::string(1500, 'o');
    {
        Packet packet(scratch / "rows");
        for (int row = 0; row < 70000; ++row) {
            if (row % 1000 == 0)
                packet.listed("Receipt " + std::to_string(row), note);
            else
                packet.entry("Rent", note);
        }
        EXPECT_EQ(verifiedWithin(packet.close()), "70 verified, 0 other, longest title 13");
        // The same index with a short row at its end still names that row's line.
        std::ofstream(packet.folder / "Index.csv", std::ios::binary | std::ios::app)
            << "\"a\",\"2025\"\r\n";
        EXPECT_EQ(verifiedWithin(packet.folder), "“Index.csv” cannot be read (line 140002).");
        fs::remove_all(packet.folder);
    }
    // One note and one title of 120 MB each: the note is never kept, the
    // title only in part (256 bytes and "…").
    {
        Packet packet(scratch / "fields");
        packet.listed("Receipt", std::string(120 * mib, 'n'));
        packet.listed(std::string(120 * mib, 't'), "");
        EXPECT_EQ(verifiedWithin(packet.close()), "2 verified, 0 other, longest title 259");
        fs::remove_all(packet.folder);
    }
}

TEST(VerifyBounds, MoreThanABusinessHoldsIsRefused) {
    const Scratch scratch;
    const std::string sentence =
        "“Index.csv” lists more records than a business can hold (99,999), so the folder "
        "was not verified.";
    Packet packet(scratch / "rows");
    for (int row = 0; row < 99999; ++row)
        packet.entry("Rent", "");
    packet.close();
    EXPECT_EQ(outcome([&] { verifyExport(packet.folder); }), "ok");
    std::ofstream(packet.folder / "Index.csv", std::ios::binary | std::ios::app)
        << csv({"One more", "2025", "", "Other", "Income", "1.00", "", "", "", ""})
        // Blank lines are no records.
        << "\r\n\r\n";
    EXPECT_EQ(outcome([&] { verifyExport(packet.folder); }), sentence);

    // A backup's "Business.json" is read whole, up to 1 GiB.
    const fs::path backup = scratch / "backup";
    fs::create_directories(backup);
    put(backup / "Business.json", "");
    fs::resize_file(backup / "Business.json", (std::uintmax_t{1} << 30) + 1);
    EXPECT_EQ(outcome([&] { verifyExport(backup); }),
              "“Business.json” is larger than 1 GiB, so it was not verified.");

    // As many files that nothing lists are still named; one more is refused.
    Packet extras(scratch / "extras");
    extras.listed("Receipt", "");
    extras.close();
    for (int file = 1; file < 100000; ++file)
        put(extras.folder / "Documents" / std::to_string(file), "");
    Proof proof;
    EXPECT_EQ(outcome([&] { proof = verifyExport(extras.folder); }), "ok");
    EXPECT_EQ(proof.items.size(), 100000u);
    put(extras.folder / "Documents" / "one more", "");
    EXPECT_EQ(outcome([&] { verifyExport(extras.folder); }),
              "“Documents” holds more than 99,999 files that are not listed, so the folder was "
              "not verified.");
}

TEST(VerifyBounds, RunningOutOfMemoryOnABackupIsASentence) {
    if (sanitized())
        GTEST_SKIP() << "no address-space limit under a sanitizer";
    const Scratch scratch;
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Harbor Bakery";
    Record record;
    record.id = *Uuid::parse("5B0E2C9A-7D41-4E8B-9F0A-2C6D1E3B4A57");
    record.title = "Receipt";
    record.year = 2025;
    record.mode = Mode::record;
    record.filename = "receipt.txt";
    record.hash = digestOf(content);
    record.note = std::string(200 * mib, 'n');
    const fs::path folder = scratch / "backup";
    fs::create_directories(folder / "Documents");
    put(folder / "Documents" / document, content);
    firm.records = {record};
    put(folder / "Business.json", codec::encode(firm));
    EXPECT_EQ(verifiedWithin(folder), "There is not enough memory to verify this folder.");
}

} // namespace
} // namespace quillbox::hardening::verify_bounds_test
