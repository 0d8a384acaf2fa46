// The preview facing hostile documents: a copy swapped between its proof and
// its drawing, a PDF whose content inflates to a gibibyte and one with
// 100,000 pages. The window's process must stay small and keep answering.
#include "desk/helpers.h"
#include "desk/rendered_text.h"
#include "desk/support.h"
#include "desk/words.h"
#include "pdf.h"
#include "storage/sys.h"
#include "ui/preview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace quillbox::testing::preview_test {
namespace {

// Reads this process's VmRSS from /proc, so memory held by a separate renderer process is not
// counted. Gives 0 when the file cannot be opened or has no such line.
qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // The kernel writes the figure in kB: "VmRSS:   5120 kB" loses its six-character
            // label, is trimmed and split to "5120", and becomes 5,242,880 bytes.
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

// Turns the event loop until `done` holds (at most two minutes): how many
// turns ran and the largest resident set seen meanwhile.
struct Spin {
    int turns = 0;
    qint64 peak = 0;
    bool done = false;
};
// Tests `done` before the deadline and before the first turn, so a condition that already holds
// returns with no turns and a peak of 0. After a timeout `Spin::done` stays false, and callers
// have to check it.
Spin spin(const std::function<bool()>& done) {
    Spin seen;
    const QDeadlineTimer deadline(120000);
    while (!(seen.done = done()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short wait keeps the loop from spinning at full speed while another process or
        // thread does the work.
        QTest::qWait(5);
        ++seen.turns;
        seen.peak = std::max(seen.peak, residentBytes());
    }
    return seen;
}

// Stops on failure as well as on a drawn page, so a preview that cannot show its file does not use
// up the whole deadline. The image is null after a failure or a timeout.
QImage firstPage(ui::Preview& preview) {
    spin([&] {
        return preview.state() == ui::Preview::State::failed || !preview.pageImage(0).isNull();
    });
    return preview.pageImage(0);
}

// Runs once when the proof has read the copy to its end.
std::function<void()> atEnd;
// Takes the place of read in the `sys` table. A result of 0 means end of file, the moment when
// every byte has been read but nothing has been drawn yet.
ssize_t readThenSwap(int fd, void* buffer, size_t size) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n == 0 && atEnd) {
        // Emptying `atEnd` before the call makes the swap run once even if a later read also meets
        // an end of file. A second run of the rename case would find its source already gone.
        std::exchange(atEnd, nullptr)();
    }
    return n;
}

class HostilePreview : public DeskTest {};

TEST_F(HostilePreview, WhatIsDrawnIsWhatWasProved) {
    startWith({business("Harbor Bakery")});
    const std::string words = "the imported words\n";
    platform.answers.push_back({source("notes.txt", words)});
    desk.beginRecord(true);
    desk.save();
    settle();
    const Record document = desk.current()->records.front();
    const fs::path copy = desk.state().lib->file(*desk.current(), document);
    const fs::path secret = source("secret.txt", "a secret of the user\n");
    const fs::path other = source("other.txt", "another file entirely\n");

    // Drawn from the untouched copy at the same 400 by 300 as the previews below, so that whole
    // images can be compared.
    ui::Preview reference;
    reference.resize(400, 300);
    reference.show();
    reference.setFile(copy);
    const QImage expected = firstPage(reference);
    ASSERT_FALSE(expected.isNull());

    const struct {
        const char* name;
        std::function<void()> swap;
    } cases[] = {
        {"link to a secret", [&] { fs::remove(copy), fs::create_symlink(secret, copy); }},
        {"another file", [&] { fs::rename(other, copy); }},
        {"FIFO", [&] { fs::remove(copy), ::mkfifo(copy.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The swap before this one may have left a symlink or a FIFO under this name, so it is
        // removed before the words are written afresh.
        fs::remove(copy);
        put(copy, words);
        {
            // Only `read` differs from the current table. The override lives in this scope alone,
            // around opening the preview and settling, and the drawings below come after it.
            sys::Table table = sys::table();
            table.read = readThenSwap;
            const sys::Override swapping(table);
            atEnd = c.swap;
            desk.openPreview(document);
            settle();
        }
        // `atEnd` is empty only if the swap ran. Otherwise the case could pass without anything
        // having been exchanged.
        EXPECT_FALSE(atEnd);
        ASSERT_EQ(desk.state().issue, std::nullopt);
        ASSERT_EQ(desk.state().modal, Sheet::preview);

        ui::Preview shown;
        shown.resize(400, 300);
        shown.show();
        // Passes the file the desk holds along with the path, because the path now leads to
        // whatever was swapped in.
        shown.setFile(*desk.state().preview, desk.state().previewFile);
        EXPECT_EQ(firstPage(shown), expected);
        // The name now leads elsewhere: opening it again would not show the copy.
        ui::Preview byName;
        byName.resize(400, 300);
        byName.show();
        byName.setFile(*desk.state().preview);
        // A null image also counts as different, since `expected` was checked not to be null. This
        // covers a swapped file that cannot be drawn.
        EXPECT_NE(firstPage(byName), expected);
        desk.dismiss();
    }
}

TEST_F(HostilePreview, HostilePdfsLeaveTheWindowSmallAndAnswering) {
    const fs::path bomb = source("bomb.pdf", "");
    const fs::path many = source("many.pdf", "");
    {
        // Both files close at the end of this scope, so their buffered bytes are on disk before a
        // preview opens them.
        QFile out(QFile::decodeName(bomb.c_str()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(hardening::contentBomb(qint64(1) << 30));
        QFile pages(QFile::decodeName(many.c_str()));
        ASSERT_TRUE(pages.open(QIODevice::WriteOnly));
        pages.write(hardening::manyPages(100000));
    }
    const qint64 base = residentBytes();
    // 209,715,200 bytes of growth over `base`, about a fifth of the gibibyte the bomb inflates to.
    // Holding the inflated content in this process would exceed it.
    constexpr qint64 allowance = 200 << 20;

    {
        ui::Preview preview;
        preview.resize(750, 560);
        preview.show();
        preview.setFile(bomb);
        const Spin seen = spin([&] { return preview.state() == ui::Preview::State::failed; });
        EXPECT_TRUE(seen.done);
        // Turns are counted only when the event loop returns, so a window blocked until the
        // renderer gave up would show hardly any.
        EXPECT_GT(seen.turns, 10);
        EXPECT_LT(seen.peak - base, allowance);
    }
    {
        ui::Preview preview;
        preview.resize(750, 560);
        preview.show();
        preview.setFile(many);
        Spin seen = spin([&] { return preview.state() != ui::Preview::State::loading; });
        ASSERT_EQ(preview.state(), ui::Preview::State::pages);
        EXPECT_EQ(preview.pageCount(), 100000);
        // Halfway down, the pages there are drawn and the first let go.
        ASSERT_FALSE(firstPage(preview).isNull());
        auto* bar = preview.findChild<QAbstractScrollArea*>()->verticalScrollBar();
        // All pages have the same size, so half the scroll range lands near page 50,000 of
        // 100,000.
        bar->setValue(bar->maximum() / 2);
        // `seen` is assigned anew, so the peak compared below is the one reached while scrolling.
        seen = spin([&] { return !preview.pageImage(50000).isNull(); });
        EXPECT_TRUE(seen.done);
        EXPECT_TRUE(preview.pageImage(0).isNull());
        EXPECT_LT(seen.peak - base, allowance);
    }
}

TEST_F(HostilePreview, HostilePdfsHaveNoWordsAndNeverHoldTheWindow) {
    const fs::path bomb = source("bomb.pdf", "");
    const fs::path invoice = source("invoice.pdf", "");
    {
        QFile out(QFile::decodeName(bomb.c_str()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(hardening::contentBomb(qint64(1) << 30));
        QPdfWriter writer(QFile::decodeName(invoice.c_str()));
        // Declared after `writer`, so it is destroyed first and ends the painting before the
        // writer goes.
        QPainter painter(&writer);
        painter.drawText(200, 400, QStringLiteral("Invoice from Harbor Bakery"));
    }
    Library lib = Library::init(scratch.path() / "words");
    Firm firm = Firm::init("Harbor Bakery", StructureTerm::fromToken("Sole proprietor"), "");
    Record kind;
    kind.year = 2025;
    kind.mode = Mode::record;
    kind.category = Category::receipts;
    Library::Attached attached = lib.attach({bomb, invoice}, kind, firm);
    Library::finish(attached);
    // Words are looked up by content hash, so this finds the hash of the record with the given
    // file name, or an empty string if there is none.
    const auto hashOf = [&](const char* name) {
        for (const Record& record : firm.records) {
            if (record.filename == name) {
                return record.hash;
            }
        }
        return std::string();
    };
    const qint64 base = residentBytes();
    constexpr qint64 allowance = 200 << 20;

    // The bomb is read in the renderer, under its limits, and has no words;
    // the next document is read as usual.
    std::chrono::steady_clock::duration reading{};
    {
        DocumentWords words(std::make_unique<RenderedText>(helperProgram("quillbox-render")));
        const auto start = std::chrono::steady_clock::now();
        words.want(lib, {firm});
        // Waits until nothing is left to read, so `reading` spans the bomb and the invoice
        // together.
        const Spin seen = spin([&] { return words.total() == 0; });
        reading = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(seen.done);
        EXPECT_LT(seen.peak - base, allowance);
        EXPECT_FALSE(words.find(hashOf("bomb.pdf")));
        const DocumentWords::Text* found = words.find(hashOf("invoice.pdf"));
        ASSERT_TRUE(found);
        // The text was drawn as "Harbor Bakery" but is sought in lower case, the form `folded`
        // keeps.
        EXPECT_NE(found->folded.find("harbor bakery"), std::string::npos);
    }
    // Closing while the bomb is read ends its renderer at once.
    {
        auto words = std::make_unique<DocumentWords>(
            std::make_unique<RenderedText>(helperProgram("quillbox-render")));
        words->want(lib, {firm});
        // Gives the new reader time to get into the bomb before it is destroyed.
        QTest::qWait(100);
        const auto start = std::chrono::steady_clock::now();
        words.reset();
        const auto closing = std::chrono::steady_clock::now() - start;
        // If the full reading took 8 seconds, closing must take under 2. A destructor that waited
        // for the bomb to be finished would not manage that.
        EXPECT_LT(closing, reading / 4);
    }
}

} // namespace
} // namespace quillbox::testing::preview_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time runs this too, without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // Has to be set before QApplication is constructed, which is when the platform is chosen.
        // A value already in the environment is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
