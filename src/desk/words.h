#pragma once

#include "model/firm.h"
#include "storage/library.h"
#include "storage/progress.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillbox {

// Turns a document's verified bytes into its text (for PDFs, in a process of
// its own: see RenderedText). Used on the reading thread only, one document
// at a time.
class TextReader {
public:
    virtual ~TextReader() = default;
    // The text of a document whose lower-case extension is `extension`; empty
    // when it has none or cannot be read, and soon after a stop is asked of
    // `stop` from another thread. Never raises.
    virtual std::string text(std::string_view bytes, std::string_view extension,
                             Progress& stop) = 0;
};

// Which documents have words worth reading: PDFs, text and CSV files.
bool hasWords(std::string_view filename);

// The words inside the stored documents, for the documents search. Read on
// threads of their own from the verified stored copies only (a copy that
// fails its digest is not read), and held in memory only, by the record's
// hash. Lives on the window's thread; `progressed()` follows each document.
class DocumentWords final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentWords)

public:
    // The text held of each document: white space runs made one space.
    struct Text {
        std::string shown;
        std::string folded; // case-folded as the search folds its query
    };

    explicit DocumentWords(std::unique_ptr<TextReader> reader, QObject* parent = nullptr);
    // Stops the reading, ending the document being read at once.
    ~DocumentWords() override;

    // Queues each document of `firms` that has words and is neither held nor
    // queued yet.
    void want(const Library& lib, const std::vector<Firm>& firms);
    // The words of the document with `hash`; null when none are held.
    const Text* find(const std::string& hash) const;
    // Holds the words of a document (the reading's results arrive here).
    void hold(const std::string& hash, std::string_view text);

    // Documents read and to read since the reading last went idle; both 0
    // when idle.
    std::size_t done() const { return done_; }
    std::size_t total() const { return total_; }
    // Changes whenever the words held change.
    std::uint64_t generation() const { return generation_; }

signals:
    void progressed();

private:
    struct Job {
        std::filesystem::path copy;
        std::string hash;
        std::string extension;
    };
    static Text prepare(std::string_view text);
    void keep(const std::string& hash, Text text);
    void loop();
    void finished(const std::string& hash, Text text);

    std::unique_ptr<TextReader> reader_;
    std::unordered_map<std::string, Text> held_;
    std::unordered_set<std::string> asked_; // held, queued or read without text
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    std::uint64_t generation_ = 0;

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stop_ = false;
    Progress stopper_; // asked to stop with stop_, to end a reading under way
    // Each document is read in a process of its own; a few readings at once
    // let helpers start while others read.
    std::vector<std::thread> threads_;
};

} // namespace quillbox
