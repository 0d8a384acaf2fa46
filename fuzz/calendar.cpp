// The calendar text of a business built from the input: a name, then task
// titles, separated by NUL bytes; each title's due instant and state come
// from its bytes. Every output must keep the iCalendar line rules: CR LF
// after every line and nowhere else, no physical line over 74 octets, no
// UTF-8 scalar split by a fold, and summaries escaped exactly.

#include "exchange/calendar.h"
#include "check.h"
#include "model/firm.h"
#include "model/text.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace quillbox;

namespace {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + separator.size();
    }
}

// The summary's escaping: backslashes doubled; CR, the other C0 controls but
// TAB and LF, and DEL removed; LF as \n; comma and semicolon escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

// Checks the folded form of the logical lines and returns them.
std::vector<std::string> unfold(const std::string& text) {
    fuzz::require(text.ends_with("\r\n"), "the text ends in CR LF");
    const std::vector<std::string> physical = split(text.substr(0, text.size() - 2), "\r\n");
    std::vector<std::string> logical;
    for (const auto& line : physical) {
        fuzz::require(line.size() <= 74, "no physical line holds more than 74 octets");
        fuzz::require(line.find('\r') == std::string::npos && line.find('\n') == std::string::npos,
                      "CR and LF only end lines");
        fuzz::require(text::validUtf8(line), "no fold splits a UTF-8 scalar");
        if (line.starts_with(' ')) {
            fuzz::require(!logical.empty(), "the first line is no continuation");
            logical.back() += line.substr(1);
        } else {
            logical.push_back(line);
        }
    }
    return logical;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!text::validUtf8(input)) {
        return 0;
    }
    const std::vector<std::string> parts = split(input, std::string(1, '\0'));
    Firm firm;
    firm.id = Uuid::random();
    firm.name = parts[0];
    std::vector<std::string> summaries;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        Step step;
        step.title = parts[i];
        std::uint32_t seed = 2166136261u;
        for (const char c : parts[i]) {
            seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        step.done = seed % 5 == 0;
        if (seed % 7 != 0) {
            // Within about 68 years of 2001, so every due instant has a day.
            step.due = static_cast<double>(static_cast<std::int32_t>(seed)) + 0.25;
        }
        if (!step.done && step.due) {
            summaries.push_back("SUMMARY:" + escaped(firm.name + " • " + step.title));
        }
        firm.steps.push_back(std::move(step));
    }

    const std::vector<std::string> lines = unfold(calendar(firm, 788'918'400.0));
    fuzz::require(lines.size() == 4 + 11 * summaries.size(), "one event per open dated task");
    fuzz::require(lines.front() == "BEGIN:VCALENDAR" && lines.back() == "END:VCALENDAR",
                  "the calendar is enclosed");
    std::size_t next = 0;
    for (const auto& line : lines) {
        if (line.starts_with("SUMMARY:")) {
            fuzz::require(next < summaries.size() && line == summaries[next],
                          "each summary is escaped exactly, in stored order");
            ++next;
        }
    }
    fuzz::require(next == summaries.size(), "every summary is there");

    // One logical line folded on its own reads back whole.
    if (input.find_first_of("\r\n") == std::string::npos && !input.starts_with(' ')) {
        const auto back = unfold(foldLine(input) + "\r\n");
        fuzz::require(back.size() == 1 && back[0] == input, "folding keeps every octet");
    }
    return 0;
}
