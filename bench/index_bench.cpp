// Loading and saving the largest index a business may have: 99,999 records in
// one business. Compares Library::load (read, decode, validate) with simdjson's
// DOM parser reading and parsing the same file alone, Library::save (validate,
// encode, atomic durable write) with a plain write and fsync of as many bytes,
// the resident memory that the loaded list holds with the file's size, and the
// most memory a load holds at once (text, parse and decoded list together)
// with the file's size. Prints `name: value` lines, the ratios last.

#include "index_gen.h"
#include "model/codec.h"
#include "storage/library.h"
#include "work.h"

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr int runs = 7;

using bench::Work;

double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident bytes of this process.
std::size_t resident() {
    ::malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The most resident bytes since the last resetPeak().
std::size_t peak() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoul(line.substr(6)) * 1024;
        }
    }
    throw std::runtime_error("/proc/self/status has no VmHWM");
}

// Makes the peak the present resident size.
void resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    if (!clear) {
        throw std::runtime_error("cannot reset the peak in /proc/self/clear_refs");
    }
}

// Resident bytes that one load adds at its peak over what was resident
// before it.
double loadPeak(const Library& lib) {
    const std::size_t before = resident();
    resetPeak();
    {
        const auto firms = lib.load();
        if (firms.empty()) {
            throw std::runtime_error("the index did not load");
        }
    }
    const std::size_t most = peak();
    return static_cast<double>(most > before ? most - before : 0);
}

void plainWrite(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + file.string());
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            throw std::runtime_error("cannot write " + file.string());
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        throw std::runtime_error("cannot sync " + file.string());
    }
}

} // namespace

int main() {
    const Work work("quillbox-index");
    const Library lib = Library::init(work.path / "Quillbox");
    std::size_t fileSize = 0;
    {
        const std::vector<Firm> firms{bench::largeBusiness()};
        lib.save({Library::parts(firms)});
        fileSize = fs::file_size(lib.index());
    }
    std::printf("index-bytes: %zu\n", fileSize);

    std::vector<double> load;
    std::vector<double> parse;
    for (int i = 0; i < runs; ++i) {
        load.push_back(milliseconds([&] {
            const auto firms = lib.load();
            if (firms.size() != 1 || firms[0].records.size() != 99'999) {
                throw std::runtime_error("the index did not load whole");
            }
        }));
        parse.push_back(milliseconds([&] {
            simdjson::dom::parser parser;
            simdjson::padded_string json;
            simdjson::dom::element root;
            if (simdjson::padded_string::load(lib.index().string()).get(json) ||
                parser.parse(json).get(root)) {
                throw std::runtime_error("simdjson could not parse the index");
            }
        }));
    }

    std::vector<Firm> firms = lib.load();
    const std::string bytes = codec::encode(firms);
    std::vector<double> save;
    std::vector<double> raw;
    std::vector<double> validate;
    std::vector<double> encode;
    std::vector<double> durable;
    for (int i = 0; i < runs; ++i) {
        save.push_back(milliseconds([&] { lib.save({Library::parts(firms)}); }));
        raw.push_back(milliseconds([&] { plainWrite(work.path / "plain.json", bytes); }));
        // The parts of a save, to show where its time goes.
        validate.push_back(milliseconds([&] { Library::validate(firms[0]); }));
        encode.push_back(milliseconds([&] { codec::encode(firms); }));
        durable.push_back(milliseconds(
            [&] { files::write(work.path / "durable.json", bytes, files::Place::library); }));
    }
    firms.clear();
    firms.shrink_to_fit();

    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        peaks.push_back(loadPeak(lib));
    }

    const std::size_t before = resident();
    const std::vector<Firm> kept = lib.load();
    const std::size_t after = resident();

    const double loadMs = median(load);
    const double parseMs = median(parse);
    const double saveMs = median(save);
    const double rawMs = median(raw);
    std::printf("index-parse-ms: %.2f\n", parseMs);
    std::printf("index-save-ms: %.2f\n", saveMs);
    std::printf("index-raw-write-ms: %.2f\n", rawMs);
    std::printf("index-save-validate-ms: %.2f\n", median(validate));
    std::printf("index-save-encode-ms: %.2f\n", median(encode));
    std::printf("index-save-durable-write-ms: %.2f\n", median(durable));
    std::printf("index-memory-bytes: %zu\n", after > before ? after - before : 0);
    std::printf("index-load-ms: %.2f\n", loadMs);
    std::printf("index-load-vs-raw-parse: %.2f\n", loadMs / parseMs);
    std::printf("index-save-vs-raw-write: %.2f\n", saveMs / rawMs);
    std::printf("index-memory-vs-file: %.2f\n",
                static_cast<double>(after > before ? after - before : 0) /
                    static_cast<double>(fileSize));
    std::printf("index-load-peak-bytes: %.0f\n", median(peaks));
    std::printf("index-load-peak-vs-file: %.2f\n", median(peaks) / static_cast<double>(fileSize));
    return kept.empty() ? 1 : 0;
}
