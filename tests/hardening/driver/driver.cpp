// A small program that runs one library operation against the real storage
// and exchange code, so tests can kill it, trace it or inject faults into it
// from outside. Prints "ok" (or one line per finished step of a loop) on
// standard output, or "error: " and the sentence of the failure.

#include "driver/states.h"
#include "exchange/packet.h"
#include "exchange/restore.h"
#include "model/firm.h"
#include "storage/check.h"
#include "storage/files.h"
#include "storage/library.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quillbox;

// Starts the fault shim's count when it is loaded; does nothing otherwise.
void arm() {
    using Arm = void (*)();
    if (auto* symbol = ::dlsym(RTLD_DEFAULT, "quillbox_fault_arm")) {
        reinterpret_cast<Arm>(symbol)();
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
    firm.structure = "Other";
    firm.location = "Vermont";
    Record record;
    record.title = "Opening note";
    record.category = "Formation";
    record.year = 2025;
    record.mode = "Income";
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
            lib.save(hardening::state(i));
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
            lib.save(hardening::state(i));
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
        lib.save(firms);
    } else if (command == "import") {
        Firm firm = firms.at(0);
        Record tmpl;
        tmpl.category = "Receipts";
        tmpl.year = 2025;
        tmpl.mode = "Record";
        const std::vector<Library::Path> sources(argv + 3, argv + argc);
        arm();
        Library::Attached attached = lib.attach(sources, tmpl, firm);
        firms.at(0) = firm;
        try {
            lib.save(firms, attached);
        } catch (...) {
            // As the desk does: copies of a batch whose commit failed go.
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
            lib.save(firms, staged);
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
        return run(argc, argv);
    } catch (const std::exception& error) {
        say(std::string("error: ") + error.what());
        return 1;
    }
}
