// The starter plan reader, as a user's file reaches it: Starter::init on a
// file that holds the input, and the plan decoder on its own.

#include "check.h"
#include "exchange/starter.h"
#include "model/codec.h"
#include "model/problem.h"
#include "model/text.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace quillbox;

namespace {

// An in-memory file, reached by a path as a chosen plan would be.
const std::string& planFile() {
    // Made on the first call and kept for the whole process: the descriptor is never closed, so
    // the path still leads to the same memory file for every later input.
    static const std::string path = [] {
        const int fd = ::memfd_create("plan.quillboxplan", 0);
        fuzz::require(fd >= 0, "an in-memory file can be made");
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

// Makes the file hold exactly the input. It is emptied first, or a short input would keep the tail
// of a longer one before it.
void fill(const std::uint8_t* data, std::size_t size) {
    // The number is read back out of the path: "/proc/self/fd/7" gives 7.
    const int fd = std::stoi(planFile().substr(planFile().rfind('/') + 1));
    fuzz::require(::ftruncate(fd, 0) == 0, "the plan file can be emptied");
    std::size_t done = 0;
    while (done < size) {
        // One call may write fewer bytes than asked, so the loop goes on from `done`. An empty
        // input never enters it.
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        fuzz::require(n > 0, "the plan file can be written");
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        // Here the decoder also meets inputs over 8191 bytes, which Starter::init refuses first.
        // Any exception other than a DecodeError leaves the function and ends the run.
        codec::decodePlan(bytes, "plan.quillboxplan");
    } catch (const DecodeError& error) {
        fuzz::sentence(error.what());
    }

    fill(data, size);
    try {
        const Starter starter = Starter::init(planFile());
        fuzz::require(size <= 8191, "a plan over 8191 bytes is refused");
        fuzz::require(starter.version == 1, "only version 1 is read");
        fuzz::require(token(starter.structure) ==
                          codec::decodePlan(bytes, "plan.quillboxplan").structure,
                      "the structure is the plan's own, one the program knows");
        fuzz::require(text::graphemes(starter.location) <= 200, "the location is short");
        fuzz::require(!text::hasControlOrFormat(starter.location),
                      "the location has no control or format character");
    } catch (const Problem& problem) {
        const bool small = problem.message() == "Choose a small Quillbox plan.";
        fuzz::require(small || problem.message() == "The plan format is unsupported.",
                      "a plan is refused with one of its two sentences");
        // Tested in both directions: 8192 bytes must give the small-plan sentence, and 8191 bytes
        // must never give it.
        fuzz::require(small == (size > 8191), "the size is tested first, and only it says small");
    } catch (const DecodeError& error) {
        fuzz::require(size <= 8191, "a large plan is never decoded");
        fuzz::sentence(error.what());
    }
    return 0;
}
