#include "exchange/verify.h"

#include "exchange/packet.h"
#include "model/codec.h"
#include "model/problem.h"
#include "model/text.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/progress.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <set>
#include <sys/stat.h>

namespace quillbox {
namespace {

namespace fs = std::filesystem;
using State = Proof::State;

constexpr std::size_t indexLimit = std::size_t{1} << 30;
constexpr std::string_view neither = "This folder is not a Quillbox tax packet or backup.";
constexpr std::string_view prefix = "Documents/";

std::string decimal(std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

[[noreturn]] void unreadableLine(std::size_t line) {
    throw DecodeError("“Index.csv” cannot be read (line " + decimal(line) + ").");
}

// One listed document: where it should be and what its digest should be.
struct Listing {
    std::string name;  // as listed
    std::string title; // the entry's title
    std::string hash;
};

struct Row {
    std::size_t line; // where the row starts, from 1
    std::vector<std::string> fields;
};

// The rows of a CSV text: quoted or bare fields, CR LF or LF line ends, a
// leading byte-order mark skipped (spreadsheets add one when they save). A
// quote left open names the line where its field started.
std::vector<Row> parseCsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<Row> rows;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        Row row{line, {}};
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        unreadableLine(opened);
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    line += c == '\n' ? 1 : 0;
                    field += c;
                }
                // Only a separator or the end of the line may follow a closing quote.
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    unreadableLine(line);
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    field += text[i++];
                }
            }
            row.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < text.size() && text[i] == '\r') {
            ++i;
        }
        if (i < text.size() && text[i] == '\n') {
            ++i;
        }
        ++line;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool hexDigest(std::string& hex) {
    if (hex.size() != 64) {
        return false;
    }
    for (char& c : hex) {
        c = text::lowerAscii(c);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The text the export wrote, without the apostrophe it puts before a formula.
std::string unguarded(std::string field) {
    if (field.size() > 1 && field.front() == '\'') {
        const std::size_t first = field.find_first_not_of(" \t", 1);
        if (first != std::string::npos &&
            std::string_view("=+-@").find(field[first]) != std::string_view::npos) {
            field.erase(0, 1);
        }
    }
    return field;
}

std::vector<Listing> packetListings(std::string_view text) {
    const std::vector<Row> rows = parseCsv(text);
    if (rows.empty() || !std::equal(rows[0].fields.begin(), rows[0].fields.end(),
                                    indexColumns.begin(), indexColumns.end())) {
        throw Problem(std::string(neither));
    }
    std::vector<Listing> listed;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.fields.size() == 1 && row.fields[0].empty()) {
            continue; // a blank line
        }
        if (row.fields.size() != indexColumns.size()) {
            unreadableLine(row.line);
        }
        std::string copy = row.fields[8];
        std::string hash = row.fields[9];
        if (copy.empty() && hash.empty()) {
            continue; // an entry without a document
        }
        if (!hexDigest(hash)) {
            unreadableLine(row.line);
        }
        listed.push_back({std::move(copy), unguarded(row.fields[0]), std::move(hash)});
    }
    return listed;
}

std::vector<Listing> backupListings(const std::string& text) {
    const Firm firm = codec::decodeFirm(text, "Business.json");
    std::vector<Listing> listed;
    for (const auto& record : firm.records) {
        if (!record.filename.empty()) {
            listed.push_back({std::string(prefix) + record.leaf(), record.title, record.hash});
        }
    }
    return listed;
}

// The plain name inside "Documents" that `listed` names, or nothing when it
// names anything else: a path leading out, an absolute path, a sub-folder.
std::optional<std::string> plainName(const std::string& listed) {
    if (!listed.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string name = listed.substr(prefix.size());
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// An entry of the folder that must be a regular file, read without
// following a link.
std::string readIndex(int folder, const fs::path& path, const char* name) {
    struct stat info {};
    if (!files::statAt(folder, name, info)) {
        throw SystemError::of("open", path, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        throw Problem(std::string("“") + name + "” is a link, so it was not opened.");
    }
    std::optional<std::string> bytes = files::read(path, indexLimit);
    if (!bytes) {
        throw Problem(std::string("“") + name + "” is larger than 1 GiB, so it was not verified.");
    }
    return std::move(*bytes);
}

bool present(int folder, const char* name) {
    struct stat info {};
    return files::statAt(folder, name, info);
}

} // namespace

Proof verifyExport(const fs::path& folder, Progress* progress) {
    Fd top = files::openFolder(folder, true);
    if (!top) {
        if (errno == ENOTDIR) {
            throw Problem(std::string(neither));
        }
        throw SystemError::of("open", folder, errno);
    }
    Proof proof;
    std::vector<Listing> listed;
    if (present(top.get(), "Business.json")) {
        proof.kind = Proof::Kind::backup;
        listed = backupListings(readIndex(top.get(), folder / "Business.json", "Business.json"));
    } else if (present(top.get(), "Index.csv")) {
        proof.kind = Proof::Kind::packet;
        listed = packetListings(readIndex(top.get(), folder / "Index.csv", "Index.csv"));
    } else {
        throw Problem(std::string(neither));
    }

    Fd documents = files::openFolderAt(top.get(), "Documents");
    if (!documents) {
        const int code = errno;
        if (code == ELOOP || code == ENOTDIR) {
            throw Problem("“Documents” is a link or not a folder, so nothing in it was opened.");
        }
        if (code != ENOENT) {
            throw SystemError::of("open", folder / "Documents", code);
        }
        // No "Documents": an export without stored files has none, and in
        // any other every listed document is missing.
    }

    // Each listed document is looked at without following a link; only the
    // regular files are hashed, each name once.
    std::vector<HashTask> tasks;
    std::map<std::string, std::size_t> taskOf;
    std::set<std::string> named;
    std::vector<std::optional<std::size_t>> hashed(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        Proof::Item item{State::verified, listed[i].name, listed[i].title, {}};
        const std::optional<std::string> name = plainName(listed[i].name);
        if (!name) {
            item.state = State::refused;
            item.reason = "This name is not inside “Documents”, so it was not opened.";
            proof.items.push_back(std::move(item));
            continue;
        }
        named.insert(*name);
        struct stat info {};
        if (!documents || !files::statAt(documents.get(), *name, info)) {
            const int code = documents ? errno : ENOENT;
            item.state = code == ENOENT ? State::missing : State::unreadable;
            item.reason = code == ENOENT ? std::string() : reasonOf(code);
        } else if (S_ISLNK(info.st_mode)) {
            item.state = State::refused;
            item.reason = "This is a link, so it was not opened.";
        } else if (!S_ISREG(info.st_mode)) {
            item.state = State::refused;
            item.reason = "This is not a regular file, so it was not read.";
        } else {
            const auto [at, added] = taskOf.try_emplace(*name, tasks.size());
            if (added) {
                tasks.push_back({documents.get(), *name, static_cast<std::uint64_t>(info.st_size),
                                 info.st_dev, info.st_ino});
            }
            hashed[i] = at->second;
        }
        proof.items.push_back(std::move(item));
    }

    const std::vector<Hashed> results = hashAll(tasks, progress);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!hashed[i]) {
            continue;
        }
        const Hashed& result = results[*hashed[i]];
        Proof::Item& item = proof.items[i];
        switch (result.state) {
        case Hashed::State::done:
            item.state = result.digest == listed[i].hash ? State::verified : State::differs;
            break;
        case Hashed::State::missing:
            item.state = State::missing;
            break;
        case Hashed::State::irregular:
            item.state = State::refused;
            item.reason = "This is not a regular file, so it was not read.";
            break;
        case Hashed::State::unreadable:
            item.state = State::unreadable;
            item.reason = reasonOf(result.code);
            break;
        }
    }

    if (documents) {
        std::vector<std::string> entries = files::names(documents.get());
        std::sort(entries.begin(), entries.end());
        for (auto& entry : entries) {
            if (!named.contains(entry)) {
                proof.items.push_back({State::extra, std::move(entry), {}, {}});
            }
        }
    }
    return proof;
}

} // namespace quillbox
