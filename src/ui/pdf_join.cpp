/*
 * Joins PDF documents by working on their bytes. read() follows a part from its end to its
 * cross-reference table and cuts out the objects as views; renumber() copies an object with its
 * numbers shifted. joinPdf() writes the parts one after another, hangs their page trees under a
 * new root and ends with a new catalog, table and trailer. The views point into the caller's
 * strings, which must stay alive and unchanged until the result is built.
 */
#include "ui/pdf_join.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace quillbox::ui {

namespace {

[[noreturn]] void malformed() {
    throw std::runtime_error("A part of the summary is not a PDF document of the expected form.");
}

// Skips blanks first, since from_chars does not, then reads decimal digits; "0000000123 00000 n"
// gives 123. Missing digits or an overflow raise the error. If asked, it also returns the index
// just past the last digit, so that calls can be chained.
std::size_t number(std::string_view text, std::size_t at, std::size_t* end = nullptr) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    std::size_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || stop == text.data() + at) {
        malformed();
    }
    if (end) {
        *end = std::size_t(stop - text.data());
    }
    return value;
}

// The object number after `key` in `dictionary` ("/Root 2 0 R": 2).
std::size_t reference(std::string_view dictionary, std::string_view key) {
    // Takes the first place where the key occurs, so callers pass a slice that holds just the
    // dictionary they mean.
    const std::size_t at = dictionary.find(key);
    if (at == std::string_view::npos) {
        malformed();
    }
    return number(dictionary, at + key.size());
}

struct Part {
    std::string_view bytes;
    std::vector<std::size_t> offsets; // by object number; 0: not in use
    std::vector<std::string_view> objects;
    std::size_t info = 0;
    std::size_t catalog = 0;
    std::size_t pages = 0;
    std::size_t count = 0;
};

// Reads from the end, as PDF intends: startxref gives the table's position, the table gives the
// object offsets, and the trailer after it names the catalog and the information object.
Part read(std::string_view bytes) {
    Part part;
    part.bytes = bytes;
    const std::size_t start = bytes.rfind("startxref");
    if (start == std::string_view::npos) {
        malformed();
    }
    const std::size_t xref = number(bytes, start + 9);
    if (bytes.substr(xref, 5) != "xref\n") {
        malformed();
    }
    std::size_t at = xref + 5;
    const std::size_t first = number(bytes, at, &at);
    const std::size_t size = number(bytes, at, &at);
    // Accepts just a table whose first section starts at object 0, so an index in offsets is the
    // object number itself.
    if (first != 0 || size == 0) {
        malformed();
    }
    at = bytes.find('\n', at) + 1;
    part.offsets.assign(size, 0);
    // An entry takes 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, the
    // letter and a two-byte line end. The letter is therefore at index 17, and "n" marks an object
    // in use. After the loop, at stands on the trailer.
    for (std::size_t n = 0; n < size; ++n, at += 20) {
        if (at + 20 > bytes.size()) {
            malformed();
        }
        if (bytes[at + 17] == 'n') {
            part.offsets[n] = number(bytes, at);
        }
    }
    const std::string_view trailer = bytes.substr(at);
    part.info = reference(trailer, "/Info");
    part.catalog = reference(trailer, "/Root");
    // Each object runs to the next one in the file, the last to the table.
    std::vector<std::size_t> order;
    for (std::size_t n = 1; n < size; ++n) {
        if (part.offsets[n] != 0) {
            order.push_back(part.offsets[n]);
        }
    }
    // Object numbers need not follow file order, so ends are found by offset. With objects 1, 2
    // and 3 at 15, 300 and 120, object 1 ends at 120, object 3 at 300 and object 2 at the table.
    std::sort(order.begin(), order.end());
    part.objects.assign(size, {});
    for (std::size_t n = 1; n < size; ++n) {
        const std::size_t begin = part.offsets[n];
        if (begin == 0) {
            continue;
        }
        const auto next = std::upper_bound(order.begin(), order.end(), begin);
        const std::size_t end = next == order.end() ? xref : *next;
        if (end > bytes.size() || end <= begin) {
            malformed();
        }
        part.objects[n] = bytes.substr(begin, end - begin);
    }
    if (part.catalog >= size || part.info >= size || part.objects[part.catalog].empty()) {
        malformed();
    }
    part.pages = reference(part.objects[part.catalog], "/Pages");
    if (part.pages >= size || part.objects[part.pages].empty()) {
        malformed();
    }
    // The same lookup serves here, though /Count is followed by a plain number and not by a
    // reference.
    part.count = reference(part.objects[part.pages], "/Count");
    return part;
}

// `object` with every "n 0 R" and its own "n 0 obj" moved by `base`; a
// stream's bytes are copied as they are.
void renumber(std::string& out, std::string_view object, std::size_t base) {
    const std::size_t stream = object.find("stream\n");
    // Only the part before the stream data is searched for references; digits inside the data
    // could look like one by chance. Without a stream this is the whole object.
    const std::string_view head = object.substr(0, stream);
    std::size_t at = 0;
    char digits[24];
    const auto put = [&](std::size_t value) {
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, std::size_t(end - digits));
    };
    // The object's own number first.
    std::size_t end = 0;
    put(number(head, 0, &end) + base);
    at = end;
    // Copies text up to the next digits, then either shifts or repeats them. With base 40, "[12 0
    // R 0.5]" becomes "[52 0 R 0.5]": 12 follows a bracket and precedes " 0 R", the rest does not
    // match.
    while (at < head.size()) {
        const std::size_t digit = head.find_first_of("0123456789", at);
        if (digit == std::string_view::npos) {
            out.append(head.substr(at));
            break;
        }
        out.append(head.substr(at, digit - at));
        std::size_t after = 0;
        const std::size_t value = number(head, digit, &after);
        // A reference is a number, " 0 R", and not part of a longer word.
        const bool isReference =
            head.substr(after, 4) == " 0 R" && (digit == 0 || head[digit - 1] == ' ' ||
                                                head[digit - 1] == '\n' || head[digit - 1] == '[');
        if (isReference) {
            put(value + base);
        } else {
            // Copied as text and not printed from the value, so leading zeros, as in the fraction
            // 0.05, are kept.
            out.append(head.substr(digit, after - digit));
        }
        at = after;
    }
    if (stream != std::string_view::npos) {
        out.append(object.substr(stream));
    }
}

} // namespace

std::string joinPdf(const std::vector<std::string>& texts) {
    // A single document is returned unchanged, without being parsed.
    if (texts.size() == 1) {
        return texts.front();
    }
    std::vector<Part> parts;
    std::size_t total = 0;
    for (const auto& text : texts) {
        parts.push_back(read(text));
        total += text.size();
    }
    std::string out;
    out.reserve(total + 4096);
    // Takes over the first part's header, which is whatever precedes its object 1.
    out.append(parts.front().bytes.substr(0, parts.front().bytes.find("1 0 obj")));
    std::vector<std::size_t> offsets = {0};
    std::vector<std::size_t> branches;
    std::size_t base = 0;
    std::size_t pages = 0;
    // The new page tree's root and catalog come after every part's objects.
    std::size_t objects = 0;
    for (const auto& part : parts) {
        // Entry 0 of a table is not an object. Tables of 10 and 6 entries give 9 + 5 = 14 objects,
        // so the new root is 15 and the catalog 16.
        objects += part.offsets.size() - 1;
    }
    const std::size_t root = objects + 1;
    const std::size_t catalog = objects + 2;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part& part = parts[k];
        for (std::size_t n = 1; n < part.offsets.size(); ++n) {
            // Recorded before the object is written, and once for each number, so that an index in
            // offsets stays equal to the new object number.
            offsets.push_back(out.size());
            const std::string_view object = part.objects[n];
            if (object.empty() || n == part.catalog || (k > 0 && n == part.info)) {
                // Not in use here: the parts' catalogs and all but the first
                // part's information are replaced by the joined document's.
                out += std::to_string(n + base) + " 0 obj\nnull\nendobj\n";
            } else if (n == part.pages) {
                std::string branch;
                renumber(branch, object, base);
                const std::size_t type = branch.find("/Type /Pages");
                if (type == std::string::npos) {
                    malformed();
                }
                // Inserted after renumbering, because root is already a final number and must not
                // be shifted again. The 12 is the length of "/Type /Pages".
                branch.insert(type + 12, "\n/Parent " + std::to_string(root) + " 0 R");
                out += branch;
            } else {
                renumber(out, object, base);
            }
        }
        branches.push_back(part.pages + base);
        pages += part.count;
        // In the example above the second part gets base 9, so its object 1 becomes 10.
        base += part.offsets.size() - 1;
    }
    offsets.push_back(out.size());
    out += std::to_string(root) + " 0 obj\n<<\n/Type /Pages\n/Kids [";
    for (const std::size_t branch : branches) {
        out += ' ' + std::to_string(branch) + " 0 R";
    }
    out += " ]\n/Count " + std::to_string(pages) + "\n>>\nendobj\n";
    offsets.push_back(out.size());
    out += std::to_string(catalog) + " 0 obj\n<<\n/Type /Catalog\n/Pages " + std::to_string(root) +
           " 0 R\n>>\nendobj\n";
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    char line[32];
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        // Pads the entry to exactly 20 bytes, the fixed size that the table format demands.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
        out += line;
    }
    // The size counts entry 0 too: 17 for 14 copied objects, the root and the catalog. The first
    // part has base 0, so its information object keeps its number.
    out += "trailer\n<<\n/Size " + std::to_string(offsets.size()) + "\n/Info " +
           std::to_string(parts.front().info) + " 0 R\n/Root " + std::to_string(catalog) +
           " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

} // namespace quillbox::ui
