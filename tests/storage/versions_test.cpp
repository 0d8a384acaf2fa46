#include "model/codec.h"
#include "model/problem.h"
#include "storage/check.h"
#include "storage/library.h"
#include "storage/pending.h"
#include "storage/versions.h"
#include "support.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace quillbox::testing::versions_test {
namespace {

using Kind = Finding::Kind;

std::string textOf(const fs::path& root, const versions::Version& version) {
    return versions::read(root, version, codec::capacity());
}

// Each save keeps the index it replaced: the versions, newest first, are the
// indexes as they were, whatever form each is kept in.
TEST(Versions, EachSaveKeepsTheIndexItReplaced) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const Library lib = Library::init(root);
    Firm firm = business();
    std::vector<std::string> indexes;
    for (int i = 0; i < 6; ++i) {
        firm.records.push_back(entry());
        firm.records.back().title = "Entry " + std::to_string(i);
        lib.save({Library::parts({firm})});
        indexes.push_back(slurp(lib.index()));
    }
    EXPECT_EQ(modeOf(root / "versions"), 0700u);
    const auto kept = versions::list(root);
    ASSERT_EQ(kept.size(), 5u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i].file);
        EXPECT_EQ(textOf(root, kept[i]), indexes[indexes.size() - 2 - i]);
        if (i > 0) {
            EXPECT_GT(kept[i - 1].micros, kept[i].micros);
        }
    }
    // The newest is the old index itself; the others are compressed.
    EXPECT_TRUE(kept.front().file.ends_with(".json"));
    for (std::size_t i = 1; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i].file.ends_with(".zst")) << kept[i].file;
    }
}

// The last 50, then the newest of each of the last 30 days, within five
// times the index; a version compressed against an anchor keeps it readable.
TEST(Versions, PruningKeepsTheLastOnesAndOneADayWithinTheRoom) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const fs::path folder = root / "versions";
    fs::create_directories(folder);
    Firm firm = business();
    for (int i = 0; i < 40; ++i) {
        firm.records.push_back(entry());
    }
    const std::string text = codec::encode(std::vector<Firm>{firm});
    put(root / "library.json", text);
    const std::int64_t day = 86'400'000'000;
    const std::int64_t now = versions::nowMicros();
    const auto stamp = [](std::int64_t micros) {
        std::string digits = std::to_string(micros);
        return std::string(20 - digits.size(), '0') + digits;
    };
    // 60 versions this last hour, two a day for the 40 days before.
    for (int i = 0; i < 60; ++i) {
        put(folder / (stamp(now - 3'600'000'000 + i) + ".json"), text);
    }
    for (int d = 1; d <= 40; ++d) {
        put(folder / (stamp(now - d * day) + ".json"), text);
        put(folder / (stamp(now - d * day - 3'600'000'000) + ".json"), text);
    }
    versions::Cache cache;
    versions::upkeep(root, text.size(), now, cache);
    const auto kept = versions::list(root);
    // 50 of this hour, then one a day for the 29 days before today within 30.
    EXPECT_EQ(kept.size(), 50u + 29u);
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        total += fs::file_size(entry.path());
    }
    EXPECT_LE(total, 5 * text.size());
    for (const auto& version : kept) {
        EXPECT_EQ(textOf(root, version), text) << version.file;
        EXPECT_GE(version.micros, now - 30 * day);
    }

    // Too little room: the oldest go first; the newest always stays.
    versions::upkeep(root, text.size() / 50, now, cache);
    const auto fewer = versions::list(root);
    ASSERT_FALSE(fewer.empty());
    EXPECT_LT(fewer.size(), kept.size());
    EXPECT_EQ(fewer.front().file, kept.front().file);
}

// A damaged version is told by its file name; the others still read.
TEST(Versions, ADamagedVersionIsToldAndTheCheckReportsIt) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const Library lib = Library::init(root);
    Firm firm = business();
    for (int i = 0; i < 3; ++i) {
        firm.name = "Harbor Bakery " + std::to_string(i);
        lib.save({Library::parts({firm})});
    }
    auto kept = versions::list(root);
    ASSERT_EQ(kept.size(), 2u);
    const fs::path damaged = root / "versions" / kept.back().file;
    std::string bytes = slurp(damaged);
    bytes[bytes.size() / 2] ^= 0x55;
    put(damaged, bytes);
    EXPECT_THAT(
        [&] { textOf(root, kept.back()); },
        ::testing::ThrowsMessage<DecodeError>(::testing::StrEq(
            "The earlier version “" + kept.back().file + "” is damaged and cannot be read.")));
    EXPECT_NO_THROW(textOf(root, kept.front()));

    const std::vector<Audit> audits = check(lib, {firm});
    ASSERT_EQ(audits.size(), 2u);
    ASSERT_TRUE(audits[1].library);
    ASSERT_EQ(audits[1].findings.size(), 1u);
    EXPECT_EQ(audits[1].findings[0].kind, Kind::version);
    EXPECT_EQ(audits[1].findings[0].name, kept.back().file);
}

// A copy only an earlier version names stays through the start-up's sweep,
// is no stray to the check and is verified like the others.
TEST(Versions, WhatAVersionNamesStaysAndIsChecked) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    Firm firm = business();
    firm.records.clear();
    Record gone;
    {
        const Library lib = Library::init(root);
        fs::create_directories(scratch / "in");
        put(scratch / "in" / "receipt.pdf", "%PDF-receipt");
        put(scratch / "in" / "lease.pdf", "%PDF-lease");
        Library::Attached attached = lib.attach(
            {scratch / "in" / "receipt.pdf", scratch / "in" / "lease.pdf"}, entry(), firm);
        lib.save({.firms = Library::parts({firm}), .attached = &attached});
        // The import taken back: the index no longer names the receipt.
        gone = firm.records.front();
        firm.records.erase(firm.records.begin());
        lib.save({Library::parts({firm})});
    }
    const Library lib = Library::init(root);
    EXPECT_EQ(lib.load(), std::vector<Firm>{firm});
    const fs::path copy = lib.file(firm, gone);
    ASSERT_TRUE(fs::exists(copy));

    // A record of an interrupted import that names it settles without it.
    pending::write(root, {{firm.id.text(), gone.leaf()}});
    EXPECT_EQ(lib.load(), std::vector<Firm>{firm});
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(root / pending::fileName));

    std::vector<Audit> audits = check(lib, {firm});
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].copies, 2u);
    EXPECT_EQ(audits[0].verified, 2u);
    EXPECT_TRUE(audits[0].findings.empty());

    put(copy, "%PDF-changed");
    audits = check(lib, {firm});
    ASSERT_EQ(audits[0].findings.size(), 1u);
    EXPECT_EQ(audits[0].findings[0].kind, Kind::changed);
    EXPECT_EQ(audits[0].findings[0].record, gone.id);
    EXPECT_EQ(audits[0].findings[0].title, gone.title);

    // A business only earlier versions hold is told by the name they give it.
    lib.save({Library::parts({})});
    audits = check(lib, {});
    ASSERT_FALSE(audits.empty());
    EXPECT_EQ(audits[0].firm, firm.id);
    EXPECT_EQ(audits[0].name, firm.name);
}

// A kill between the two forms of one version leaves both: the plain one is
// the version, and the next upkeep leaves one form.
TEST(Versions, BothFormsOfOneVersionAreOne) {
    const Scratch scratch;
    const fs::path root = scratch / "Quillbox";
    const Library lib = Library::init(root);
    Firm firm = business();
    for (int i = 0; i < 3; ++i) {
        firm.name = "Harbor Bakery " + std::to_string(i);
        lib.save({Library::parts({firm})});
    }
    auto kept = versions::list(root);
    ASSERT_EQ(kept.size(), 2u);
    const std::string text = textOf(root, kept.back());
    const std::string stamp = kept.back().file.substr(0, 20);
    put(root / "versions" / (stamp + ".json"), text);
    put(root / "versions" / ".quillbox-0123456789abcdef.tmp", "half");
    EXPECT_EQ(versions::list(root).size(), 2u);
    versions::Cache cache;
    versions::upkeep(root, fs::file_size(lib.index()), versions::nowMicros(), cache);
    kept = versions::list(root);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(textOf(root, kept.back()), text);
    EXPECT_EQ(listing(root / "versions").size(), 2u);
}

} // namespace
} // namespace quillbox::testing::versions_test
