// One CSV row: fields separated by NUL bytes in the input. The row must read
// back as the same fields, each enclosed and with quotes doubled, and a field
// gets an apostrophe exactly when its trimmed text starts with = + - or @.

#include "check.h"
#include "exchange/format.h"
#include "model/text.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace quillbox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!text::validUtf8(input)) {
        return 0;
    }
    std::vector<std::string> fields;
    if (!input.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = input.find('\0', start);
            fields.push_back(input.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    const std::string row = csv(fields);
    fuzz::require(row.size() >= 2 && row.ends_with("\r\n"), "a row ends in CR LF");

    // Read the row back.
    std::vector<std::string> read;
    std::size_t at = 0;
    const std::size_t end = row.size() - 2;
    while (at < end) {
        fuzz::require(row[at] == '"', "every field is enclosed");
        std::string field;
        ++at;
        for (;;) {
            fuzz::require(at < end, "every field is closed");
            if (row[at] == '"') {
                if (at + 1 < end && row[at + 1] == '"') {
                    field += '"';
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            field += row[at++];
        }
        read.push_back(field);
        if (at < end) {
            fuzz::require(row[at] == ',', "fields are joined by commas");
            ++at;
            fuzz::require(at < end, "no comma ends a row");
        }
    }
    fuzz::require(read.size() == fields.size(), "the row holds every field");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string trimmed = text::trim(fields[i]);
        const bool formula =
            !trimmed.empty() && std::string_view("=+-@").find(trimmed[0]) != std::string_view::npos;
        fuzz::require(read[i] == (formula ? "'" + fields[i] : fields[i]),
                      "a field reads back, with an apostrophe exactly before a formula");
    }
    return 0;
}
