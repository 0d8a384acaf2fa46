#include "exchange/listing.h"

#include "exchange/packet.h"
#include "model/codec.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "model/text.h"
#include "storage/files.h"
#include "storage/progress.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace quillbox::listing {
namespace {

constexpr std::size_t block = std::size_t{1} << 20;
constexpr std::size_t jsonLimit = std::size_t{1} << 30;
constexpr std::string_view neither =
    QB_SENTENCE("Core", "This folder is not a Quillbox tax packet or backup.");
constexpr std::string_view prefix = "Documents/";
// A listed name longer than this cannot name an entry of "Documents".
constexpr std::size_t keptName = prefix.size() + NAME_MAX;
// Longer than any column name of the header, so a longer field differs.
constexpr std::size_t keptHeader = 32;
constexpr std::size_t title = 0;
constexpr std::size_t copy = 8;
constexpr std::size_t digest = 9;

std::string decimal(std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

[[noreturn]] void unreadableLine(std::size_t line) {
    throw DecodeError("“Index.csv” cannot be read (line " + decimal(line) + ").");
}

[[noreturn]] void tooMany(std::string_view index) {
    throw Problem("“" + std::string(index) +
                  "” lists more records than a business can hold (99,999), so the folder was not "
                  "verified.");
}

// `text` cut to at most `most` bytes at the start of a UTF-8 character, with
// "…" after it; unchanged when it is no longer.
std::string cut(std::string text, std::size_t most) {
    if (text.size() <= most) {
        return text;
    }
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text + "…";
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

// Reads `fd` to its end in blocks of `block` bytes, each passed whole to
// `take` (only the last may be shorter), with a progress point before each.
template <typename Take>
void blocks(int fd, const std::filesystem::path& path, Progress* progress, Take&& take) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(block);
    for (bool end = false; !end;) {
        progress::point(progress);
        std::size_t filled = 0;
        while (filled < block) {
            const ssize_t n = files::readSome(fd, buffer.get() + filled, block - filled);
            if (n < 0) {
                throw SystemError::of(QB_SENTENCE("Core", "read"), path, errno);
            }
            if (n == 0) {
                end = true;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        take(std::string_view(buffer.get(), filled));
    }
}

// The rows of "Index.csv" as they arrive, block by block: quoted or bare
// fields, CR LF, LF or CR line ends, a leading byte-order mark skipped
// (spreadsheets add one when they save). A quote left open names the line
// where its field started. Of each field only the first bytes that can
// matter are kept (see `room`), so memory does not grow with a row's length.
class PacketRows {
public:
    void feed(std::string_view bytes) {
        if (start_) {
            // The first block is whole (or the whole file), so it holds the mark if any.
            start_ = false;
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                bytes.remove_prefix(3);
            }
        }
        std::size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            switch (at_) {
            case At::lineEnd:
                at_ = At::row;
                if (c == '\n') {
                    ++i; // the LF of a CR LF
                }
                break;
            case At::row:
            case At::field:
                if (c == '"') {
                    opened_ = line_;
                    at_ = At::quoted;
                    ++i;
                } else {
                    at_ = At::bare;
                }
                break;
            case At::bare:
                if (c == ',' || c == '\r' || c == '\n') {
                    separate(c);
                } else {
                    keep(std::string_view(&c, 1));
                }
                ++i;
                break;
            case At::quoted: {
                // The run up to the next quote is taken at once: it may be long.
                const std::size_t quote = bytes.find('"', i);
                const std::size_t end = quote == std::string_view::npos ? bytes.size() : quote;
                const std::string_view run = bytes.substr(i, end - i);
                line_ += static_cast<std::size_t>(std::count(run.begin(), run.end(), '\n'));
                keep(run);
                i = end;
                if (quote != std::string_view::npos) {
                    at_ = At::quote;
                    ++i;
                }
                break;
            }
            case At::quote:
                if (c == '"') {
                    keep("\"");
                    at_ = At::quoted;
                } else if (c == ',' || c == '\r' || c == '\n') {
                    separate(c);
                } else {
                    // Only a separator or the end of the line may follow a closing quote.
                    unreadableLine(line_);
                }
                ++i;
                break;
            }
        }
    }

    // The end of the file.
    std::vector<Listed> finish() {
        if (at_ == At::quoted) {
            unreadableLine(opened_);
        }
        if (at_ != At::row && at_ != At::lineEnd) {
            endRow();
        }
        if (header_) {
            throw Problem(std::string(neither));
        }
        return std::move(listed_);
    }

private:
    enum class At {
        row,     // at the start of a row
        field,   // at the start of a field after a comma
        bare,    // inside a field without quotes
        quoted,  // inside a quoted field
        quote,   // after a quote inside a quoted field: its end or the first of two
        lineEnd, // after a CR that ended a row
    };

    // How many bytes of the current field are kept: enough for the header to
    // be compared, and in a row only the title, the copy and the digest, each
    // one byte past what it can hold so that a longer one shows.
    std::size_t room() const {
        if (header_) {
            return keptHeader;
        }
        switch (column_) {
        case title:
            return keptTitle + 1;
        case copy:
            return keptName + 1;
        case digest:
            return 65;
        default:
            return 0;
        }
    }

    void keep(std::string_view bytes) {
        if (column_ < fields_.size()) {
            std::string& field = fields_[column_];
            const std::size_t most = room();
            if (field.size() < most) {
                field.append(bytes.substr(0, most - field.size()));
            }
        }
    }

    // A comma ends the field; a line end ends the row.
    void separate(char c) {
        if (c == ',') {
            ++column_;
            at_ = At::field;
            return;
        }
        endRow();
        at_ = c == '\r' ? At::lineEnd : At::row;
    }

    void endRow() {
        const std::size_t count = column_ + 1;
        if (header_) {
            if (count != indexColumns.size() ||
                !std::equal(fields_.begin(), fields_.end(), indexColumns.begin())) {
                throw Problem(std::string(neither));
            }
            header_ = false;
        } else if (count == 1 && fields_[0].empty()) {
            // A blank line.
        } else {
            if (count != indexColumns.size()) {
                unreadableLine(row_);
            }
            if (++records_ > maxRecords) {
                tooMany("Index.csv");
            }
            // A record without a stored file has an empty copy; its SHA256
            // is whatever the record held and names no document.
            if (!fields_[copy].empty()) {
                if (!hexDigest(fields_[digest])) {
                    unreadableLine(row_);
                }
                const bool tooLong = fields_[copy].size() > keptName;
                listed_.push_back(
                    {tooLong ? cut(std::move(fields_[copy]), keptName) : std::move(fields_[copy]),
                     unguarded(cut(std::move(fields_[title]), keptTitle)),
                     std::move(fields_[digest]), tooLong});
            }
        }
        for (auto& field : fields_) {
            field.clear();
        }
        column_ = 0;
        row_ = ++line_;
    }

    At at_ = At::row;
    bool start_ = true;
    bool header_ = true;
    std::size_t line_ = 1;   // the line being read, from 1
    std::size_t row_ = 1;    // the line where the row started
    std::size_t opened_ = 0; // the line where the open quote started
    std::size_t column_ = 0; // of the field being read
    std::size_t records_ = 0;
    std::array<std::string, indexColumns.size()> fields_;
    std::vector<Listed> listed_;
};

} // namespace

std::vector<Listed> readPacket(int fd, const std::filesystem::path& path, Progress* progress) {
    PacketRows rows;
    blocks(fd, path, progress, [&](std::string_view bytes) { rows.feed(bytes); });
    return rows.finish();
}

std::vector<Listed> readBackup(int fd, const std::filesystem::path& path, Progress* progress) {
    std::vector<Listed> listed;
    {
        std::string text;
        struct stat info {};
        const auto tooLarge = [] {
            throw Problem(QB_SENTENCE(
                "Core", "“Business.json” is larger than 1 GiB, so it was not verified."));
        };
        if (files::statOf(fd, info) && info.st_size > 0) {
            if (static_cast<std::uintmax_t>(info.st_size) > jsonLimit) {
                tooLarge();
            }
            // The whole text in one allocation, with room for the reader's
            // padding so that it parses in place; a file that grew since
            // takes more below.
            text.reserve(static_cast<std::size_t>(info.st_size) + codec::padding);
        }
        blocks(fd, path, progress, [&](std::string_view bytes) {
            if (text.size() + bytes.size() > jsonLimit) {
                tooLarge();
            }
            if (text.capacity() < text.size() + bytes.size() + codec::padding) {
                text.reserve(
                    std::max(text.size() + bytes.size(), std::min(2 * text.capacity(), jsonLimit)) +
                    codec::padding);
            }
            text.append(bytes);
        });
        const Firm firm = codec::decodeFirm(text, "Business.json");
        if (firm.records.size() > maxRecords) {
            tooMany("Business.json");
        }
        std::string().swap(text);
        for (const auto& record : firm.records) {
            if (!record.filename.empty()) {
                std::string name = std::string(prefix) + record.leaf();
                const bool tooLong = name.size() > keptName;
                listed.push_back({tooLong ? cut(std::move(name), keptName) : std::move(name),
                                  cut(record.title, keptTitle), record.hash, tooLong});
            }
        }
    }
    return listed;
}

} // namespace quillbox::listing
