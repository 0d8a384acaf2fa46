// Moving documents in and out of the library against the standard tools that
// do the same work: importing one 1 GiB file (digest, copy, proof) against
// `openssl dgst` + `cp` + `openssl dgst`, and against one `openssl dgst` of
// the same file (the least an import that hashes its source can take: the
// copy and its proof overlap that pass), and exporting a tax packet of 200
// documents of 1 MiB against `cp` of the same files + `openssl dgst` of the
// copies. Both sides see the same page-cache state and start with the disk
// idle (an untimed `sync -f` of the work folder); each side runs several
// times, alternating, and the medians are compared. Prints `name: value`
// lines, the two ratios last.
//
// Many small files: 1,000 files of 10 KB imported in one save (the copies, the
// proofs and the index, as the desk's job does) against `openssl dgst` + `cp`
// + `openssl dgst` of the same files and one `sync -f` of the destination;
// and the attach of the same files (the copies and the proofs, without the
// save of the index: the whole import as the user waits for it, index and
// lists included, is import_stall_qtbench's import-1000-into-99k-vs-empty)
// into a business of 98,999 records against an empty business.

#include "exchange/packet.h"
#include "index_gen.h"
#include "model/firm.h"
#include "storage/library.h"
#include "storage/progress.h"
#include "storage/sys.h"
#include "work.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <linux/magic.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr int runs = 5;

using bench::Work;
using bench::writeRandom;

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string quoted(const fs::path& path) {
    std::string out = "'";
    for (char c : path.string()) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command.substr(0, 200));
}

// Waits until the disk has written what earlier work left in the page cache,
// so that each timed side starts with the disk idle: the tools never sync,
// and their copies' write-back would otherwise land in the next side's time.
void idle(const fs::path& folder) {
    run("sync -f " + quoted(folder));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Where the time goes: the same work with fsync made a no-op through the
// storage seam. The tools never sync, the library always does.
int skipSync(int) {
    return 0;
}
struct NoSync {
    NoSync()
        : table(sys::table()) {
        table.fsync = skipSync;
    }
    sys::Table table;
};

long peakRssKib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Record documentTemplate() {
    Record tmpl;
    tmpl.category = Category::receipts;
    tmpl.year = 2025;
    tmpl.mode = Mode::record;
    return tmpl;
}

struct ImportRatios {
    double tools;
    double hashPass;
};

ImportRatios importRatios(const fs::path& work, const Library& lib) {
    const fs::path source = work / "big.pdf";
    writeRandom(source, 1024 * mib, 1);
    idle(work);
    const Firm empty = Firm::init("Transfer", Structure::other, "");
    const long before = peakRssKib();

    std::vector<double> ours, tools, unsynced, hashPass;
    for (int i = 0; i < runs; ++i) {
        const fs::path copy = work / "big-copy.pdf";
        // The source is in the page cache for both: the tools' first pass
        // read it, and this pass reads it again as the import does.
        run("openssl dgst -sha256 " + quoted(source) + " > /dev/null");
        idle(work);
        hashPass.push_back(
            seconds([&] { run("openssl dgst -sha256 " + quoted(source) + " > /dev/null"); }));
        tools.push_back(seconds([&] {
            run("openssl dgst -sha256 " + quoted(source) + " > /dev/null");
            run("cp " + quoted(source) + " " + quoted(copy));
            run("openssl dgst -sha256 " + quoted(copy) + " > /dev/null");
        }));
        fs::remove(copy);
        idle(work);
        // The first large write after the tools' deleted copy runs at a third
        // of its speed or less (measured 2.5 to 4 s for either import placed
        // there, 0.7 to 1 s for the same import placed after it): an untimed
        // write of the same size takes that place, so neither side's time
        // holds it.
        writeRandom(work / "absorb.bin", 1024 * mib, 2);
        fs::remove(work / "absorb.bin");
        idle(work);

        Firm firm = empty;
        Progress progress;
        ours.push_back(
            seconds([&] { (void)lib.attach({source}, documentTemplate(), firm, &progress); }));
        fs::remove_all(lib.root() / firm.id.text());
        idle(work);

        Firm again = empty;
        NoSync noSync;
        sys::Override guard(noSync.table);
        Progress unsyncedProgress;
        unsynced.push_back(seconds(
            [&] { (void)lib.attach({source}, documentTemplate(), again, &unsyncedProgress); }));
        fs::remove_all(lib.root() / again.id.text());
        idle(work);
    }
    fs::remove(source);
    std::cout << "import-1gib-tools-s: " << median(tools) << "\n"
              << "import-1gib-one-hash-pass-s: " << median(hashPass) << "\n"
              << "import-1gib-quillbox-s: " << median(ours) << "\n"
              << "import-1gib-quillbox-without-fsync-s: " << median(unsynced) << "\n"
              << "import-1gib-peak-rss-growth-mib: " << (peakRssKib() - before) / 1024 << "\n";
    return {median(ours) / median(tools), median(ours) / median(hashPass)};
}

double exportRatio(const fs::path& work, const Library& lib) {
    const fs::path sources = work / "sources";
    fs::create_directory(sources);
    std::vector<fs::path> files;
    for (int i = 0; i < 200; ++i) {
        files.push_back(sources / ("receipt-" + std::to_string(i) + ".pdf"));
        writeRandom(files.back(), mib, 1000 + static_cast<std::uint64_t>(i));
    }
    Firm firm = Firm::init("Transfer", Structure::other, "");
    // Imported as the window imports: the copies take their final names with
    // the save that names them.
    Library::Attached attached = lib.attach(files, documentTemplate(), firm);
    lib.save({.firms = Library::parts({firm}), .attached = &attached});
    fs::remove_all(sources);

    // The tools copy the same stored copies that the export copies.
    std::string copyAll = "cp";
    for (const auto& rec : firm.records) {
        copyAll += ' ';
        copyAll += quoted(lib.file(firm, rec));
    }
    const fs::path out = work / "out";
    fs::create_directory(out);

    std::vector<double> ours, tools, unsynced;
    for (int i = 0; i < runs; ++i) {
        const fs::path folder = out / "tools";
        fs::create_directory(folder);
        tools.push_back(seconds([&] {
            run(copyAll + " " + quoted(folder));
            run("cd " + quoted(folder) + " && openssl dgst -sha256 * > /dev/null");
        }));
        fs::remove_all(folder);

        fs::path packet;
        Progress progress;
        ours.push_back(seconds([&] { packet = exportFirm(lib, firm, out, 2025, &progress); }));
        fs::remove_all(packet);

        NoSync noSync;
        sys::Override guard(noSync.table);
        unsynced.push_back(seconds([&] { packet = exportFirm(lib, firm, out, 2025); }));
        fs::remove_all(packet);
    }
    std::cout << "export-200-tools-s: " << median(tools) << "\n"
              << "export-200-quillbox-s: " << median(ours) << "\n"
              << "export-200-quillbox-without-fsync-s: " << median(unsynced) << "\n";
    return median(ours) / median(tools);
}

struct SmallRatios {
    double tools;
    double crowded;
};

SmallRatios smallImports(const fs::path& work, const Library& lib) {
    const fs::path sources = work / "small";
    fs::create_directory(sources);
    std::vector<fs::path> files;
    for (int i = 0; i < 1000; ++i) {
        files.push_back(sources / ("scan-" + std::to_string(i) + ".pdf"));
        writeRandom(files.back(), 10'000, 5000 + static_cast<std::uint64_t>(i));
    }
    const Firm empty = Firm::init("Small files", Structure::other, "");
    Firm crowded = bench::largeBusiness(98'999);
    const fs::path dest = work / "small-copies";

    std::vector<double> ours, tools, intoEmpty, intoCrowded;
    idle(work);
    for (int i = 0; i < runs; ++i) {
        fs::create_directory(dest);
        tools.push_back(seconds([&] {
            run("cd " + quoted(sources) + " && openssl dgst -sha256 * > /dev/null && cp * " +
                quoted(dest) + " && cd " + quoted(dest) +
                " && openssl dgst -sha256 * > /dev/null && sync -f .");
        }));
        fs::remove_all(dest);
        idle(work);

        Firm firm = empty;
        ours.push_back(seconds([&] {
            Progress progress;
            Library::Attached attached = lib.attach(files, documentTemplate(), firm, &progress);
            lib.save(
                {.firms = Library::parts({firm}), .attached = &attached, .progress = &progress});
        }));
        fs::remove_all(lib.root() / firm.id.text());
        idle(work);

        Firm fresh = empty;
        intoEmpty.push_back(seconds([&] {
            Progress progress;
            (void)lib.attach(files, documentTemplate(), fresh, &progress);
        }));
        fs::remove_all(lib.root() / fresh.id.text());
        idle(work);

        Firm full = crowded;
        intoCrowded.push_back(seconds([&] {
            Progress progress;
            (void)lib.attach(files, documentTemplate(), full, &progress);
        }));
        fs::remove_all(lib.root() / full.id.text());
        idle(work);
    }
    fs::remove_all(sources);
    std::cout << "import-1000-small-tools-s: " << median(tools) << "\n"
              << "import-1000-small-quillbox-s: " << median(ours) << "\n"
              << "attach-1000-into-empty-s: " << median(intoEmpty) << "\n"
              << "attach-1000-into-99k-s: " << median(intoCrowded) << "\n";
    return {median(ours) / median(tools), median(intoCrowded) / median(intoEmpty)};
}

} // namespace

// With arguments, only the parts they name run: "import", "export", "small".
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> parts(argv + 1, argv + argc);
        const auto wanted = [&](const char* part) {
            return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
        };
        Work work("quillbox-transfer");
        std::cout << "work-folder: " << work.path.string() << "\n";
        Library lib = Library::init(work.path / "library");
        std::optional<ImportRatios> import;
        std::optional<double> exported;
        std::optional<SmallRatios> small;
        if (wanted("import")) {
            import = importRatios(work.path, lib);
        }
        if (wanted("export")) {
            exported = exportRatio(work.path, lib);
        }
        if (wanted("small")) {
            small = smallImports(work.path, lib);
        }
        std::cout << "peak-rss-mib: " << peakRssKib() / 1024 << "\n";
        if (import) {
            std::cout << "import-1gib-vs-tools: " << import->tools << "\n";
            std::cout << "import-1gib-vs-one-hash-pass: " << import->hashPass << "\n";
        }
        if (exported) {
            std::cout << "export-200-vs-tools: " << *exported << "\n";
        }
        if (small) {
            std::cout << "import-1000-small-vs-tools: " << small->tools << "\n";
            std::cout << "attach-1000-into-99k-vs-empty: " << small->crowded << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "transfer_bench: " << e.what() << "\n";
        return 1;
    }
}
