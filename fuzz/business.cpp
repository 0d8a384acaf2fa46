// The reader of a backup's "Business.json": one business as a JSON object.

#include "check.h"
#include "model/codec.h"
#include "model/messages.h"
#include "model/problem.h"
#include "storage/library.h"

#include <cstdint>
#include <string>

using namespace quillbox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    Firm firm;
    try {
        firm = codec::decodeFirm(json, "Business.json");
    } catch (const DecodeError& error) {
        fuzz::sentence(error.what());
        return 0;
    } catch (const Problem& problem) {
        // A treatment a record cannot hold is refused as validation refuses.
        fuzz::require(problem.message() == messages::invalidLibrary, "one validation message");
        return 0;
    }
    try {
        Library::validate(firm);
    } catch (const Problem& problem) {
        fuzz::require(problem.message() == messages::invalidLibrary, "one validation message");
        return 0;
    }
    for (const auto& record : firm.records) {
        // The stored copy's name is always a plain name inside the business folder.
        const std::string leaf = record.leaf();
        fuzz::require(leaf.find('/') == std::string::npos && leaf.find('\0') == std::string::npos,
                      "a stored copy's name is one plain name");
    }
    const std::string written = codec::encode(firm);
    fuzz::require(codec::encode(codec::decodeFirm(written, "Business.json")) == written,
                  "a written business reads back the same");
    return 0;
}
