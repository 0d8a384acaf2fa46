// A small program that runs one library operation against the real storage
// and exchange code, so tests can kill it, trace it or inject faults into it
// from outside. Prints "ok" (or one line per finished step of a loop) on
// standard output, or "error: " and the sentence of the failure.

#include "driver/states.h"
#include "exchange/packet.h"
#include "exchange/restore.h"
#include "model/firm.h"
#include "storage/attach.h"
#include "storage/check.h"
#include "storage/files.h"
#include "storage/library.h"
#include "storage/sys.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillbox;

// The seam's calls counted from arm() on, when QUILLBOX_KILL_AT is set: the
// process ends at once (as if killed) instead of making call number
// QUILLBOX_KILL_AT; 0 never ends it, and the count is printed last.
std::atomic<long> calls{0};
long killAt = -1;
sys::Table real;

void tick() {
    if (calls.fetch_add(1) + 1 == killAt) {
        ::_exit(137);
    }
}

template <auto Member, typename F> struct Counted;
template <auto Member, typename R, typename... A> struct Counted<Member, R (*)(A...)> {
    static R call(A... args) {
        tick();
        return (real.*Member)(args...);
    }
};

#define QUILLBOX_COUNTED(name)                                                                     \
    counted.name = Counted<&sys::Table::name, decltype(sys::Table::name)>::call

// Every entry of the seam is counted below; a new one must be added there.
static_assert(sizeof(sys::Table) == 32 * sizeof(void (*)()));

void count(long at) {
    killAt = at;
    real = sys::table();
    sys::Table counted = real;
    QUILLBOX_COUNTED(open);
    QUILLBOX_COUNTED(openat);
    QUILLBOX_COUNTED(read);
    QUILLBOX_COUNTED(write);
    QUILLBOX_COUNTED(fsync);
    QUILLBOX_COUNTED(fchmod);
    QUILLBOX_COUNTED(close);
    QUILLBOX_COUNTED(renameat);
    QUILLBOX_COUNTED(mkdirat);
    QUILLBOX_COUNTED(fstat);
    QUILLBOX_COUNTED(stat);
    QUILLBOX_COUNTED(lstat);
    QUILLBOX_COUNTED(fstatat);
    QUILLBOX_COUNTED(unlinkat);
    QUILLBOX_COUNTED(flock);
    QUILLBOX_COUNTED(fchmodat);
    QUILLBOX_COUNTED(copy_file_range);
    QUILLBOX_COUNTED(sync_file_range);
    QUILLBOX_COUNTED(linkat);
    QUILLBOX_COUNTED(renameat2);
    QUILLBOX_COUNTED(posix_fadvise);
    QUILLBOX_COUNTED(lseek);
    QUILLBOX_COUNTED(fcntl);
    QUILLBOX_COUNTED(fdopendir);
    QUILLBOX_COUNTED(readdir);
    QUILLBOX_COUNTED(closedir);
    QUILLBOX_COUNTED(getrlimit);
    QUILLBOX_COUNTED(readlink);
    QUILLBOX_COUNTED(getrandom);
    QUILLBOX_COUNTED(memfd_create);
    QUILLBOX_COUNTED(mkostemp);
    QUILLBOX_COUNTED(madvise);
    sys::table() = counted;
}

// Starts the fault shim's count when it is loaded, and the seam's count when
// QUILLBOX_KILL_AT asks for it; does nothing otherwise.
void arm() {
    using Arm = void (*)();
    if (auto* symbol = ::dlsym(RTLD_DEFAULT, "quillbox_fault_arm")) {
        reinterpret_cast<Arm>(symbol)();
    }
    if (const char* at = std::getenv("QUILLBOX_KILL_AT")) {
        count(std::atol(at));
    }
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

Firm extra() {
    Firm firm;
    firm.id = Uuid::random();
    firm.name = "Added business";
    firm.structure = Structure::other;
    firm.location = "Vermont";
    Record record;
    record.title = "Opening note";
    record.category = Category::formation;
    record.year = 2025;
    record.mode = Mode::income;
    record.cents = 12'345;
    firm.records.push_back(record);
    return firm;
}

int run(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: hardening_driver COMMAND ROOT [ARGS...]\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    const Library lib = Library::init(argv[2]);
    if (command == "loop") {
        // Saves state(start), state(start + 1), ... until killed.
        const int start = argc > 3 ? std::atoi(argv[3]) : 1;
        say("ready");
        for (int i = start; i < start + 1'000'000; ++i) {
            lib.save({Library::parts(hardening::state(i))});
            say("saved " + std::to_string(i));
        }
        return 0;
    }
    if (command == "hold") {
        // Holds the library, waits for a line on standard input, saves
        // state(1) to state(count), then keeps the lock until a second line
        // arrives: the saves run ahead of a reader, and an early exit would
        // release the lock while the test still expects it held.
        const int count = argc > 3 ? std::atoi(argv[3]) : 1;
        say("locked");
        std::string line;
        std::getline(std::cin, line);
        for (int i = 1; i <= count; ++i) {
            lib.save({Library::parts(hardening::state(i))});
            say("saved " + std::to_string(i));
        }
        std::getline(std::cin, line);
        return 0;
    }
    std::vector<Firm> firms = lib.load();
    if (command == "open") {
        // A start-up: the lock, the load and its sweep of leftovers.
    } else if (command == "save") {
        firms.push_back(extra());
        arm();
        lib.save({Library::parts(firms)});
    } else if (command == "import") {
        Firm firm = firms.at(0);
        Record tmpl;
        tmpl.category = Category::receipts;
        tmpl.year = 2025;
        tmpl.mode = Mode::record;
        const std::vector<Library::Path> sources(argv + 3, argv + argc);
        arm();
        Library::Attached attached = lib.attach(sources, tmpl, firm);
        firms.at(0) = firm;
        try {
            lib.save({.firms = Library::parts(firms), .attached = &attached});
        } catch (...) {
            // As the desk does: copies of a batch whose commit failed go.
            Library::discard(attached);
            throw;
        }
    } else if (command == "attach") {
        // The first entry without a document takes the file, as the desk's
        // "Attach document…" does.
        if (argc < 4) {
            return 2;
        }
        Firm firm = firms.at(0);
        const auto entry = std::find_if(firm.records.begin(), firm.records.end(),
                                        [](const Record& r) { return r.filename.empty(); });
        if (entry == firm.records.end()) {
            return 2;
        }
        const Uuid id = entry->id;
        arm();
        Library::Attached attached = attachTo(lib, argv[3], id, firm);
        firms.at(0) = firm;
        try {
            lib.save({.firms = Library::parts(firms), .attached = &attached});
        } catch (...) {
            Library::discard(attached);
            throw;
        }
    } else if (command == "export") {
        if (argc < 4) {
            return 2;
        }
        std::optional<std::int64_t> year;
        if (argc > 4) {
            year = std::atoll(argv[4]);
        }
        arm();
        const auto folder = exportFirm(lib, firms.at(0), argv[3], year);
        say("ok " + folder.filename().string());
        return 0;
    } else if (command == "export-loop") {
        if (argc < 4) {
            return 2;
        }
        say("ready");
        for (int i = 0; i < 1'000'000; ++i) {
            say("exported " +
                exportFirm(lib, firms.at(0), argv[3], std::nullopt).filename().string());
        }
        return 0;
    } else if (command == "restore") {
        if (argc < 4) {
            return 2;
        }
        arm();
        Library::Attached staged;
        firms.push_back(restoreFirm(lib, argv[3], staged));
        try {
            lib.save({.firms = Library::parts(firms), .attached = &staged});
        } catch (...) {
            // As the desk does: a restore whose commit failed leaves no folder.
            Library::discard(staged);
            throw;
        }
    } else if (command == "replace") {
        // Puts the original back as the stored copy of the first business's
        // record imported from a file of that name.
        if (argc < 4) {
            return 2;
        }
        const Library::Path original = argv[3];
        const Firm& firm = firms.at(0);
        for (const auto& record : firm.records) {
            if (record.filename == original.filename().string()) {
                arm();
                replace(lib, firm, record, original);
                say("ok");
                return 0;
            }
        }
        return 2;
    } else {
        std::fputs(("unknown command " + command + "\n").c_str(), stderr);
        return 2;
    }
    say("ok");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const int status = run(argc, argv);
        if (killAt >= 0) {
            say("calls " + std::to_string(calls.load()));
        }
        return status;
    } catch (const std::exception& error) {
        say(std::string("error: ") + error.what());
        return 1;
    }
}
