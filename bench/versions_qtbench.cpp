// The sheet "Earlier versions of the library" with 80 versions of a
// 99,999-record library (the last 50 and one a day for 30 days): from the
// menu's action until the sheet shows the list of all 80. What changed in
// the selected version is read on the job thread afterwards, and its time is
// printed apart.
//
// Prints `earlier-versions-sheet-ms` and `earlier-versions-details-ms`.

#include "desk/desk.h"
#include "index_gen.h"
#include "model/codec.h"
#include "storage/library.h"
#include "storage/versions.h"
#include "ui/qt_platform.h"
#include "ui/window.h"
#include "work.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace quillbox;

// Builds the 80 versions by hand with chosen time stamps, proves that each one decodes, and only
// then opens the window, so that the timed part holds nothing but the sheet's own work.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bench::Work work;
    const fs::path root = work.path / "Quillbox";
    Firm firm = bench::largeBusiness();
    {
        // The library lives only in this block: its destruction ends the upkeep of the save, which
        // could otherwise still be at work in the versions' folder while the loop below fills it.
        const Library lib = Library::init(root);
        lib.save({Library::parts({firm})});
    }
    const fs::path folder = root / versions::folderName;
    fs::create_directories(folder);
    const std::int64_t day = 86'400'000'000;
    const std::int64_t now = versions::nowMicros();
    std::vector<std::int64_t> stamps;
    for (int d = 30; d >= 1; --d) {
        // The extra hour keeps the oldest stamp inside 30 days: for d = 30 it is 29 days and 23
        // hours old, and for d = 1 it is 23 hours old.
        stamps.push_back(now - d * day + 3'600'000'000);
    }
    for (int i = 0; i < 50; ++i) {
        // One millisecond apart from an hour ago on, so all 50 are newer than the daily stamps and
        // the whole list stays in ascending order.
        stamps.push_back(now - 3'600'000'000 + i * 1000);
    }
    versions::Cache cache;
    std::uintmax_t indexBytes = fs::file_size(root / "library.json");
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        // The changes add up, since the firm is never reset: version i holds the notes 0 to i. The
        // last index is 79 * 1013 = 80,027, below 99,999, so no record is changed twice.
        firm.records[i * 1013 % firm.records.size()].note = "Version " + std::to_string(i);
        const std::string text = codec::encode(std::vector<Firm>{firm});
        std::string digits = std::to_string(stamps[i]);
        // Zeros in front make every name 20 digits long, so that names sort as their times do; a
        // 16-digit stamp gets four.
        digits.insert(0, 20 - digits.size(), '0');
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the upkeep runs.
        std::ofstream(folder / (digits + ".json"), std::ios::binary) << text;
        // Every round passes the same `now`, so the stamps do not age while the loop runs.
        versions::upkeep(root, indexBytes, now, cache);
    }
    for (const auto& version : versions::list(root)) {
        try {
            codec::decodeFirms(versions::read(root, version, codec::capacity()), version.file);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", version.file.c_str(), error.what());
            return 1;
        }
    }
    const std::size_t made = versions::list(root).size();
    if (made != 80) {
        std::fprintf(stderr, "%zu versions made, not 80\n", made);
        return 1;
    }

    ui::QtPlatform platform;
    Desk desk(platform);
    desk.start(root);
    // The start-up work is waited for here, outside the timed part.
    desk.wait();
    ui::Window window(desk);
    platform.setWindow(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    QApplication::processEvents();
    auto* item = window.findChild<QAction*>(QStringLiteral("earlierVersions"));
    if (!item) {
        std::fprintf(stderr, "no menu item\n");
        return 1;
    }
    const auto start = bench::Clock::now();
    item->trigger();
    QListWidget* list = nullptr;
    for (;;) {
        QApplication::processEvents();
        // Looked up anew on each pass, because the list may not exist until the sheet has been
        // built.
        list = window.findChild<QListWidget*>(QStringLiteral("versionRows"));
        if (list && list->count() == 80 && list->isVisible()) {
            break;
        }
        if (bench::ms(bench::Clock::now() - start) > 60'000) {
            std::fprintf(stderr, "the sheet did not show its list\n");
            return 1;
        }
    }
    std::printf("earlier-versions-sheet-ms: %.1f\n", bench::ms(bench::Clock::now() - start));
    while (!desk.earlier().earlierKnown) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (desk.state().issue) {
            std::fprintf(stderr, "%s\n", desk.state().issue->c_str());
            break;
        }
    }
    // Counted from the same start as the sheet's figure, so it includes it: 100 and then 250 would
    // mean 150 ms after the list was shown.
    std::printf("earlier-versions-details-ms: %.1f\n", bench::ms(bench::Clock::now() - start));
    return 0;
}
