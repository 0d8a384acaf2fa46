/*
 * Loads stored copies whole, handing out their bytes only when the digest matches, and separately
 * turns bytes already in memory into text from a bounded head.
 */
#include "exchange/words.h"

#include "exchange/bank_csv.h"
#include "model/text.h"
#include "storage/digest.h"
#include "storage/files.h"
#include "storage/sys.h"

#include <sys/stat.h>

#include <cerrno>

namespace quillbox::words {

std::string sha256(std::string_view bytes) {
    return digestOf(bytes);
}

std::optional<std::string> verified(const std::filesystem::path& copy, const std::string& hash,
                                    std::size_t limit) {
    try {
        // Opened once, never through a link; the bytes read are the bytes proved.
        const Fd opened = files::openSource(copy);
        struct stat info {};
        // Checked before the buffer is allocated: a negative size would turn huge in the cast, and
        // `limit` bounds the memory taken.
        if (sys::table().fstat(opened.get(), &info) != 0 || info.st_size < 0 ||
            static_cast<std::size_t>(info.st_size) > limit) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                files::readSome(opened.get(), bytes.data() + done, bytes.size() - done);
            // Zero means the file ended before the size seen above; without this the loop would
            // not finish.
            if (n <= 0) {
                return std::nullopt;
            }
            done += static_cast<std::size_t>(n);
        }
        if (sha256(bytes) != hash) {
            return std::nullopt;
        }
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

std::string plainText(std::string_view bytes) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    std::string_view head = bytes.substr(0, mib);
    // A cut through a multi-byte character is not a reason to read it as 1252.
    if (head.size() < bytes.size()) {
        // Counts the continuation bytes at the end, at most three, since a UTF-8 character has at
        // most four bytes.
        std::size_t back = 0;
        while (back < 3 && back < head.size() &&
               (static_cast<unsigned char>(head[head.size() - 1 - back]) & 0xC0) == 0x80) {
            ++back;
        }
        // Drops the last multi-byte character, whole or cut: a head ending in E2 82 gives back = 1
        // and loses two bytes, while one ending in ASCII loses none.
        if (back < head.size() &&
            static_cast<unsigned char>(head[head.size() - 1 - back]) >= 0xC0) {
            head.remove_suffix(back + 1);
        }
    }
    return bank::decode(head);
}

} // namespace quillbox::words
