// The order of the calls that make saves, imports and exports durable, read
// from a system-call trace of the driver.

#include "exchange/packet.h"
#include "storage/library.h"
#include "support.h"

#include <regex>

namespace quillbox::hardening::durability_test {
namespace {

// The trace lines of one driver run, each as strace -y prints it: descriptors
// followed by their path in angle brackets.
class Trace {
public:
    explicit Trace(const fs::path& file) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines_.push_back(line);
        }
    }

    // Index of the first line at or after `from` that matches, or -1.
    int find(const std::string& pattern, int from = 0) const {
        const std::regex re(pattern);
        for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i) {
            if (std::regex_search(lines_[i], re)) {
                return i;
            }
        }
        return -1;
    }
    int count(const std::string& pattern) const {
        const std::regex re(pattern);
        return static_cast<int>(std::count_if(
            lines_.begin(), lines_.end(), [&](const auto& l) { return std::regex_search(l, re); }));
    }
    const std::string& at(int i) const { return lines_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<std::string> lines_;
};

std::string literal(const fs::path& path) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(path.string(), special, R"(\$&)");
}

const std::string temp = R"(\.quillbox-[0-9A-Za-z-]+\.tmp)";

// The call with a descriptor whose path is `path`: "fsync(5</a/b>) = 0".
std::string on(const std::string& call, const fs::path& path) {
    return "\\b" + call + R"(\(\d+<)" + literal(path) + ">\\) = 0";
}

// `leaf` in `folder` replaced atomically and durably: a temporary file in the
// same folder made with O_EXCL and 0600, fsynced, renamed, then the folder fsynced.
void expectDurableWrite(const Trace& trace, const fs::path& folder, const std::string& leaf) {
    SCOPED_TRACE("writing " + leaf);
    const std::string renamed = R"(renameat2?\(\d+<)" + literal(folder) + R"re(>, "()re" + temp +
                                R"re()", \d+<)re" + literal(folder) + ">, \"" + leaf + "\"\\) = 0";
    const int rename = trace.find(renamed);
    ASSERT_GE(rename, 0);
    const std::string name =
        std::regex_replace(trace.at(rename), std::regex(".*\"(" + temp + ")\".*"), "$1",
                           std::regex_constants::format_first_only);
    const int create = trace.find(R"(openat\(\d+<)" + literal(folder) + ">, \"" + name +
                                  R"re(", [A-Z_|]*O_CREAT\|O_EXCL[A-Z_|]*, 0600\) = \d+)re");
    ASSERT_GE(create, 0);
    EXPECT_LT(create, rename);
    const int sync = trace.find(on("fsync", folder / name), create);
    EXPECT_GT(sync, create);
    EXPECT_LT(sync, rename);
    EXPECT_GT(trace.find(on("fsync", folder), rename), rename);
}

// The creation of `leaf` relative to the opened `folder`, O_EXCL and 0600.
std::string created(const fs::path& folder, const std::string& leaf) {
    return R"(openat\(\d+<)" + literal(folder) + ">, \"" + literal(leaf) +
           R"(", [A-Z_|]*O_CREAT\|O_EXCL[A-Z_|]*, 0600\) = \d+)";
}

// The rename of a temporary name in `folder` to `leaf`, never over an entry
// of that name.
std::string named(const fs::path& folder, const std::string& leaf) {
    return R"re(renameat2\(\d+<)re" + literal(folder) + R"re(>, "()re" + temp + R"re()", \d+<)re" +
           literal(folder) + ">, \"" + literal(leaf) + "\", RENAME_NOREPLACE\\) = 0";
}

std::string temporaryIn(const std::string& line) {
    return std::regex_replace(line, std::regex(".*\"(" + temp + ")\".*"), "$1",
                              std::regex_constants::format_first_only);
}

// `dest` created in its folder's descriptor, fsynced, and the folder fsynced after.
void expectDurableCopy(const Trace& trace, const fs::path& dest) {
    SCOPED_TRACE("copying to " + dest.string());
    const int create = trace.find(created(dest.parent_path(), dest.filename()));
    ASSERT_GE(create, 0);
    const int sync = trace.find(on("fsync", dest), create);
    ASSERT_GT(sync, create);
    EXPECT_GT(trace.find(on("fsync", dest.parent_path()), sync), sync);
}

// `leaf` written in `folder` under a temporary name, fsynced, then renamed to
// `leaf` and the folder fsynced, all before `before` (the index's rename).
void expectNamedCopy(const Trace& trace, const fs::path& folder, const std::string& leaf,
                     int before) {
    SCOPED_TRACE("copying to " + leaf);
    const int rename = trace.find(named(folder, leaf));
    ASSERT_GE(rename, 0);
    const std::string name = temporaryIn(trace.at(rename));
    const int create = trace.find(created(folder, name));
    ASSERT_GE(create, 0);
    const int sync = trace.find(on("fsync", folder / name), create);
    EXPECT_GT(sync, create);
    EXPECT_LT(sync, rename);
    const int folderSync = trace.find(on("fsync", folder), rename);
    EXPECT_GT(folderSync, rename);
    EXPECT_LT(folderSync, before);
}

// The index's rename in `root`.
int indexRename(const Trace& trace, const fs::path& root) {
    return trace.find(R"(renameat2?\(\d+<)" + literal(root) + R"(>, ")" + temp + R"(", \d+<)" +
                      literal(root) + R"(>, "library.json"\))");
}

// A folder made by the operation, and its parent fsynced after.
void expectDurableFolder(const Trace& trace, const fs::path& folder) {
    SCOPED_TRACE("making " + folder.string());
    const int made =
        trace.find(R"(mkdirat?\((AT_FDCWD[^,]*, )?")" + literal(folder) + R"(", 0700\) = 0)");
    ASSERT_GE(made, 0);
    EXPECT_GT(trace.find(on("fsync", folder.parent_path()), made), made);
}

// A source opened once with O_NOFOLLOW, and never again by its name after that.
void expectOpenedOnce(const Trace& trace, const fs::path& source) {
    SCOPED_TRACE("reading " + source.string());
    const std::string opened = R"(open(at)?\((AT_FDCWD[^,]*, )?")" + literal(source) + "\"";
    const std::string once = opened + R"(, [A-Z_|]*O_NOFOLLOW)";
    EXPECT_EQ(trace.count(once), 1);
    const int at = trace.find(once);
    EXPECT_EQ(trace.find(opened, at + 1), -1);
}

std::optional<Trace> traced(const fs::path& log, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"-f",
                                  "-y",
                                  "-qq",
                                  "-o",
                                  log.string(),
                                  "-e",
                                  "trace=open,openat,rename,renameat,renameat2,fsync,"
                                  "fdatasync,mkdir,mkdirat,copy_file_range",
                                  driver()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.begin(), "/usr/bin/strace");
    // The leak checker cannot run under a tracer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    Process child(argv,
                  {"ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"});
    const auto lines = child.rest();
    const int status = child.wait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lines.empty() ||
        !lines.back().starts_with("ok")) {
        ADD_FAILURE() << "the traced driver failed: " << (lines.empty() ? "" : lines.back());
        return std::nullopt;
    }
    return Trace(log);
}

TEST(Durability, SavesImportsExportsAndRestoresSyncInOrder) {
    if (!fs::exists("/usr/bin/strace")) {
        GTEST_SKIP() << "strace is not installed, so the call order cannot be read.";
    }
    const Scratch scratch;
    const fs::path base = fs::canonical(scratch.path());
    const fs::path root = base / "Quillbox";
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Harbor Bakery";
    firm.structure = Structure::partnership;
    firm.location = "Maine";
    Library::init(root).save({Library::parts({firm})});

    {
        SCOPED_TRACE("save");
        const auto trace = traced(base / "save.trace", {"save", root});
        ASSERT_TRUE(trace);
        expectDurableWrite(*trace, root, "library.json");
        // The replaced index's second name becomes a version once the new
        // index is durable: in a folder made 0700 and synced into its parent,
        // then that folder synced.
        const fs::path kept = root / "versions";
        const int made =
            trace->find(R"(mkdirat\(\d+<)" + literal(root) + R"(>, "versions", 0700\) = 0)");
        ASSERT_GE(made, 0);
        const int renamed = trace->find(R"(renameat2?\(\d+<)" + literal(root) + R"(>, ")" + temp +
                                        R"(", \d+<)" + literal(kept) + R"(>, "\d{20}\.json")");
        ASSERT_GE(renamed, 0);
        EXPECT_GT(trace->find(on("fsync", root), made), made);
        EXPECT_GT(renamed, indexRename(*trace, root));
        EXPECT_GT(trace->find(on("fsync", kept), renamed), renamed);
    }

    const std::vector<fs::path> picked{base / "in" / "Invoice 1.pdf", base / "in" / "Bank.csv"};
    fs::create_directories(base / "in");
    put(picked[0], std::string(50'000, 'i'));
    put(picked[1], "date,amount\r\n");
    std::vector<Firm> firms;
    {
        SCOPED_TRACE("import");
        std::vector<std::string> args{"import", root};
        args.insert(args.end(), picked.begin(), picked.end());
        const auto trace = traced(base / "import.trace", args);
        ASSERT_TRUE(trace);
        const Library lib = Library::init(root);
        firms = lib.load();
        ASSERT_EQ(firms.at(0).records.size(), 2u);
        expectDurableFolder(*trace, root / firm.id.text());
        const int index = indexRename(*trace, root);
        ASSERT_GE(index, 0);
        for (const auto& record : firms.at(0).records) {
            expectNamedCopy(*trace, root / firm.id.text(), record.leaf(), index);
        }
        for (const auto& source : picked) {
            expectOpenedOnce(*trace, source);
        }
        expectDurableWrite(*trace, root, "library.json");
    }

    fs::path backup;
    {
        SCOPED_TRACE("export");
        const fs::path out = base / "out";
        fs::create_directories(out);
        const auto trace = traced(base / "export.trace", {"export", root, out});
        ASSERT_TRUE(trace);
        std::vector<fs::path> made;
        for (const auto& entry : fs::directory_iterator(out)) {
            made.push_back(entry.path());
        }
        ASSERT_EQ(made.size(), 1u);
        // The folder was built under a temporary name and renamed last.
        const int create = trace->find(R"(mkdirat?\((AT_FDCWD[^,]*, )?")" + literal(out) + "/" +
                                       temp + R"(", 0700\) = 0)");
        ASSERT_GE(create, 0);
        const std::string work = std::regex_replace(
            trace->at(create), std::regex(".*\"(" + literal(out) + "/" + temp + ")\".*"), "$1",
            std::regex_constants::format_first_only);
        const Library lib = Library::init(root);
        for (const auto& record : firms.at(0).records) {
            expectDurableCopy(*trace, fs::path(work) / "Documents" / record.leaf());
            expectOpenedOnce(*trace, lib.file(firms.at(0), record));
        }
        expectDurableFolder(*trace, fs::path(work) / "Documents");
        expectDurableWrite(*trace, work, "Index.csv");
        expectDurableWrite(*trace, work, "Business.json");
        const int rename = trace->find(R"(renameat2?\(AT_FDCWD[^,]*, ")" + literal(work) +
                                       R"(", AT_FDCWD[^,]*, ")" + literal(made[0]) + "\"");
        ASSERT_GE(rename, 0);
        EXPECT_LT(trace->find(on("fsync", work)), rename);
        EXPECT_GT(trace->find(on("fsync", out), rename), rename);
        backup = made[0];
    }

    {
        SCOPED_TRACE("restore");
        const auto trace = traced(base / "restore.trace", {"restore", root, backup});
        ASSERT_TRUE(trace);
        const Library lib = Library::init(root);
        const std::vector<Firm> restored = lib.load();
        ASSERT_EQ(restored.size(), firms.size() + 1);
        const Firm& copy = restored.back();
        // The business's folder is made under a temporary name, its copies
        // made durable in it, and it takes the business's id last, just
        // before the index that names the business replaces the old one.
        const int index = indexRename(*trace, root);
        ASSERT_GE(index, 0);
        const int rename = trace->find(named(root, copy.id.text()));
        ASSERT_GE(rename, 0);
        const std::string work = temporaryIn(trace->at(rename));
        const int made =
            trace->find(R"(mkdirat\(\d+<)" + literal(root) + ">, \"" + work + R"(", 0700\) = 0)");
        ASSERT_GE(made, 0);
        EXPECT_GT(trace->find(on("fsync", root), made), made);
        for (const auto& record : copy.records) {
            expectDurableCopy(*trace, root / work / record.leaf());
            EXPECT_LT(trace->find(on("fsync", root / work / record.leaf())), rename);
        }
        EXPECT_LT(trace->find(on("fsync", root / work)), rename);
        const int rootSync = trace->find(on("fsync", root), rename);
        EXPECT_GT(rootSync, rename);
        EXPECT_LT(rootSync, index);
        expectDurableWrite(*trace, root, "library.json");
    }
}

} // namespace
} // namespace quillbox::hardening::durability_test
