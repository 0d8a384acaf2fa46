#include "storage/pending.h"

#include "model/documents.h"
#include "storage/fd.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace quillbox::pending {
namespace {

constexpr std::string_view header = "Quillbox pending names\n";
// An import adds at most 99,999 records, each line under 80 bytes.
constexpr std::size_t mostBytes = std::size_t{16} << 20;

// An id as Uuid::text writes it.
bool idText(std::string_view text) {
    const auto id = Uuid::parse(text);
    return id && id->text() == text;
}

// An id, a full stop and an accepted type in lower case: Record::leaf.
bool leafText(std::string_view text) {
    const auto dot = text.find('.');
    return dot != std::string_view::npos && idText(text.substr(0, dot)) &&
           documents::acceptedType(text.substr(dot + 1));
}

// The record's bytes: nothing when it cannot be read whole or is too large.
std::optional<std::string> readRecord(int root) {
    const Fd fd(sys::table().openat(root, std::string(fileName).c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    struct stat info {};
    if (!fd || !files::statOf(fd.get(), info) || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = files::readSome(fd.get(), buffer, sizeof buffer);
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > mostBytes) {
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::string text(const std::vector<Name>& names) {
    std::string out(header);
    for (const auto& name : names) {
        out += name.firm;
        if (!name.leaf.empty()) {
            out += '/';
            out += name.leaf;
        }
        out += '\n';
    }
    return out;
}

std::optional<std::vector<Name>> parse(std::string_view text) {
    if (!text.starts_with(header)) {
        return std::nullopt;
    }
    text.remove_prefix(header.size());
    std::vector<Name> names;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto slash = line.find('/');
        const std::string_view firm = line.substr(0, slash);
        const std::string_view leaf =
            slash == std::string_view::npos ? std::string_view() : line.substr(slash + 1);
        if (!idText(firm) || (slash != std::string_view::npos && !leafText(leaf))) {
            return std::nullopt;
        }
        names.push_back({std::string(firm), std::string(leaf)});
    }
    return names;
}

void write(const std::filesystem::path& root, const std::vector<Name>& names) {
    files::write(root / fileName, text(names), files::Place::library);
}

void settle(int root, const std::vector<Firm>& firms) noexcept {
    try {
        const std::string record(fileName);
        struct stat info {};
        if (!files::statAt(root, record, info)) {
            return;
        }
        const std::optional<std::string> bytes = readRecord(root);
        const std::optional<std::vector<Name>> names =
            bytes ? parse(*bytes) : std::optional<std::vector<Name>>();
        if (!names) {
            return;
        }
        std::unordered_map<std::string, const Firm*> named;
        for (const auto& firm : firms) {
            named.emplace(firm.id.text(), &firm);
        }
        // The leaves the index names in each business folder the record names.
        std::unordered_map<std::string, std::unordered_set<std::string>> indexed;
        for (const auto& name : *names) {
            const auto firm = named.find(name.firm);
            if (name.leaf.empty() || firm == named.end() || indexed.contains(name.firm)) {
                continue;
            }
            auto& set = indexed[name.firm];
            for (const auto& stored : firm->second->records) {
                if (!stored.filename.empty()) {
                    set.insert(stored.leaf());
                }
            }
        }
        // The copies that no record of the index names, by business folder.
        std::map<std::string, std::set<std::string>> copies;
        bool settled = true;
        bool rootChanged = false;
        for (const auto& name : *names) {
            if (name.leaf.empty()) {
                if (!named.contains(name.firm) && files::statAt(root, name.firm, info) &&
                    S_ISDIR(info.st_mode)) {
                    files::removeAt(root, name.firm);
                    rootChanged = true;
                    settled = settled && !files::statAt(root, name.firm, info);
                }
                continue;
            }
            const auto kept = indexed.find(name.firm);
            if (kept == indexed.end() || !kept->second.contains(name.leaf)) {
                copies[name.firm].insert(name.leaf);
            }
        }
        for (const auto& [firm, leaves] : copies) {
            const Fd folder = files::openFolderAt(root, firm);
            if (!folder) {
                // No folder (the copies never took their names), or one that
                // is not a real folder: nothing of the record is in it.
                settled = settled && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR);
                continue;
            }
            bool changed = false;
            for (const auto& leaf : leaves) {
                if (!files::statAt(folder.get(), leaf, info) || !S_ISREG(info.st_mode)) {
                    continue;
                }
                if (sys::table().unlinkat(folder.get(), leaf.c_str(), 0) == 0) {
                    changed = true;
                } else {
                    settled = false;
                }
            }
            if (changed && sys::table().fsync(folder.get()) != 0) {
                settled = false;
            }
        }
        if (rootChanged && sys::table().fsync(root) != 0) {
            settled = false;
        }
        // Until every removal is durable the record stays, and the next
        // start-up settles it again.
        if (settled) {
            sys::table().unlinkat(root, record.c_str(), 0);
        }
    } catch (...) {
        // Out of memory while settling: the record stays for the next start-up.
    }
}

} // namespace quillbox::pending
