/*
 * Reads the text of stored documents in the background for the search. want() queues one job per
 * unknown hash; the threads in loop() verify, read and fold a copy, then post the result to the
 * window's thread, where finished() stores and counts it. The queue and stop_ are shared under
 * lock_; the held texts, asked hashes and counters stay on the window's thread and need no lock.
 */
#include "desk/words.h"

#include "exchange/words.h"
#include "model/text.h"

#include <QMetaObject>

#include <algorithm>

namespace quillbox {

namespace {

// Larger copies are not read for words: their bytes are held while read.
constexpr std::size_t largest = std::size_t{256} << 20;
// The most text held of one document.
constexpr std::size_t mostText = std::size_t{4} << 20;

// Control bytes and spaces become one space, written only when another character follows, so both
// ends come out trimmed: "\n A\t\tB " gives "A B".
std::string collapsed(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), mostText));
    bool space = false;
    for (const char c : text) {
        if (out.size() >= mostText) {
            break;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) {
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
            space = false;
        }
        out += c;
    }
    // The limit above may cut a character of several bytes in two, so validity is restored last.
    return text::toValidUtf8(out);
}

} // namespace

bool hasWords(std::string_view filename) {
    // Asked of every record after each commit: compared in place, without a
    // lower-cased copy.
    const std::string_view extension = text::extension(filename);
    // `word` must be lower case, as only the file name's letters are folded: "PDF" matches "pdf".
    const auto is = [extension](std::string_view word) {
        return extension.size() == word.size() &&
               std::equal(word.begin(), word.end(), extension.begin(), [](char a, char b) {
                   return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
               });
    };
    return is("pdf") || is("txt") || is("csv");
}

DocumentWords::DocumentWords(std::unique_ptr<TextReader> reader, QObject* parent)
    : QObject(parent)
    , reader_(std::move(reader)) {
    // Half the machine's cores, two to four: the window keeps the rest.
    const unsigned readings = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
    // hardware_concurrency() may answer 0, which still gives two threads; 16 cores give four. They
    // start here because threads_ is declared last, after everything that loop() uses.
    for (unsigned i = 0; i < readings; ++i) {
        threads_.emplace_back([this] { loop(); });
    }
}

DocumentWords::~DocumentWords() {
    {
        // Set under the lock, so that a thread between checking stop_ and falling asleep cannot
        // miss the wake-up.
        const std::lock_guard guard(lock_);
        stop_ = true;
        queue_.clear();
    }
    stopper_.stop();
    wake_.notify_all();
    // Joined before the members go, since loop() uses them to its end. Results still waiting in
    // the event queue are discarded by Qt with this object.
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void DocumentWords::want(const Library& lib, const std::vector<Firm>& firms) {
    std::vector<Job> jobs;
    for (const Firm& firm : firms) {
        for (const Record& record : firm.records) {
            if (record.filename.empty() || !hasWords(record.filename) ||
                asked_.contains(record.hash)) {
                continue;
            }
            // Marked when queued, so two records with the same hash cause one reading, and a
            // document that gave no text is not tried again.
            asked_.insert(record.hash);
            jobs.push_back({lib.file(firm, record), record.hash,
                            text::lower(text::extension(record.filename))});
        }
    }
    if (jobs.empty()) {
        return;
    }
    total_ += jobs.size();
    {
        const std::lock_guard guard(lock_);
        queue_.insert(queue_.end(), std::make_move_iterator(jobs.begin()),
                      std::make_move_iterator(jobs.end()));
    }
    wake_.notify_all();
    emit progressed();
}

const DocumentWords::Text* DocumentWords::find(const std::string& hash) const {
    const auto found = held_.find(hash);
    return found == held_.end() ? nullptr : &found->second;
}

DocumentWords::Text DocumentWords::prepare(std::string_view text) {
    Text made;
    made.shown = collapsed(text);
    if (!made.shown.empty()) {
        made.folded = text::fold(made.shown);
    }
    return made;
}

void DocumentWords::hold(const std::string& hash, std::string_view text) {
    // Keeps a later want() from queueing this document. The counters are left alone, as nothing
    // was queued.
    asked_.insert(hash);
    keep(hash, prepare(text));
}

void DocumentWords::keep(const std::string& hash, Text text) {
    // Empty text is not stored: find() answers null and the generation stays, so searches need not
    // run again.
    if (!text.shown.empty()) {
        held_[hash] = std::move(text);
        ++generation_;
    }
}

void DocumentWords::finished(const std::string& hash, Text text) {
    keep(hash, std::move(text));
    ++done_;
    // Documents without text count as well, or the total would not be reached. Three documents go
    // 1 of 3, 2 of 3, then 0 of 0, and the next batch starts afresh.
    if (done_ >= total_) {
        done_ = total_ = 0;
    }
    emit progressed();
}

void DocumentWords::loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock guard(lock_);
            // The condition is checked again after each wake-up, as another thread may have taken
            // the job. stop_ comes first, so that jobs left over do not delay the end.
            wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
            if (stop_) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Folded here, off the window's thread.
        Text text;
        // Runs without the lock, so the threads read side by side. A copy that fails verification
        // leaves the text empty but is still reported below, which keeps the count right.
        if (const auto bytes = words::verified(job.copy, job.hash, largest)) {
            text = prepare(reader_->text(*bytes, job.extension, stopper_));
        }
        QMetaObject::invokeMethod(
            this,
            [this, hash = std::move(job.hash), text = std::move(text)]() mutable {
                finished(hash, std::move(text));
            },
            Qt::QueuedConnection);
    }
}

} // namespace quillbox
