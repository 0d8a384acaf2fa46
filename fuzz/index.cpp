// The index reader: decoding and validation of "library.json". Whatever the
// bytes, the reader answers with businesses or a sentence; businesses that
// pass validation are written back and read again unchanged; and the fast
// reader of the written form, whenever it answers, reads what the full rules
// read.

#include "check.h"
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace quillbox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    std::string padded = json;
    padded.reserve(json.size() + 256);
    const std::optional<std::vector<Firm>> direct =
        codec::decodeWritten(padded, [](std::size_t) {});
    std::vector<Firm> firms;
    try {
        firms = codec::decodeFirms(json, "library.json");
    } catch (const DecodeError& error) {
        fuzz::require(!direct, "the fast reader refuses what the full rules refuse");
        fuzz::sentence(error.what());
        return 0;
    } catch (const Problem& problem) {
        // A treatment a record cannot hold is refused as validation refuses.
        fuzz::require(!direct, "the fast reader refuses what the full rules refuse");
        fuzz::require(problem.message() == messages::invalidLibrary, "one validation message");
        return 0;
    }
    // Equal doubles may differ in sign; the texts they are written as do not.
    fuzz::require(!direct || (*direct == firms && codec::encode(*direct) == codec::encode(firms)),
                  "the fast reader reads what the full rules read");
    for (const auto& firm : firms) {
        try {
            Library::validate(firm);
        } catch (const Problem& problem) {
            fuzz::require(problem.message() == messages::invalidLibrary, "one validation message");
            return 0;
        }
    }
    const std::string written = codec::encode(firms);
    const std::vector<Firm> again = codec::decodeFirms(written, "library.json");
    fuzz::require(codec::encode(again) == written, "a written index reads back the same");
    return 0;
}
