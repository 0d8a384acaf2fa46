// The year at a glance over a year of 99,999 entries (one business, every
// record of it in one tax year with a day in that year).
//
// Summary PDF: the printed summary of that year laid out as PDF bytes, as
// "Save summary as PDF…" does on its job thread (the sheet's making and the
// layout; the file write is not counted). Peak memory growth is the rise of
// the process's peak resident size over the first run, measured before the
// window exists, so no earlier peak hides it.
//
// Year switch: the Overview of the large year in the window; the time runs
// from the year's change until the chart and the category table have been
// painted and no event is left, alternating between the large year and the
// year before it (empty), both directions counted.
//
// Prints `name: value` lines, the headline figures last.

#include "desk/desk.h"
#include "index_gen.h"
#include "storage/library.h"
#include "ui/month_chart.h"
#include "ui/qt_platform.h"
#include "ui/summary_document.h"
#include "ui/window.h"
#include "ui/year_view.h"
#include "work.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;
using bench::Clock;

namespace {

constexpr std::int64_t bigYear = 2025;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long peakKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Firm largeYear() {
    Firm firm = bench::largeBusiness();
    std::int64_t second = 0;
    for (Record& record : firm.records) {
        record.year = bigYear;
        record.archived = false;
        // Spread over the days of 2025 (local time; instants since 2001).
        record.posted = 757'400'000.0 + double(second++ % (364 * 86'400 / 7)) * 7;
    }
    return firm;
}

class PaintSeen final : public QObject {
public:
    explicit PaintSeen(std::vector<QObject*> watched)
        : watched_(std::move(watched)) {}
    std::size_t seen = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            std::find(watched_.begin(), watched_.end(), object) != watched_.end()) {
            ++seen;
        }
        return false;
    }

private:
    std::vector<QObject*> watched_;
};

bool settle(Clock::time_point deadline) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (Clock::now() < deadline) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    try {
        // YEAR_BENCH_PDF_ONLY: one PDF run alone; YEAR_BENCH_SWITCH_ONLY: no PDF.
        const int pdfRounds = std::getenv("YEAR_BENCH_PDF_ONLY")      ? 1
                              : std::getenv("YEAR_BENCH_SWITCH_ONLY") ? 0
                                                                      : 3;
        const bench::Work work("quillbox-year");
        ::setenv("XDG_DATA_HOME", (work.path / "home").c_str(), 1);
        QApplication application(argc, argv);
        const Firm firm = largeYear();
        if (firm.report(bigYear).size() != 99'999) {
            throw std::runtime_error("the year does not hold 99,999 entries");
        }

        std::vector<double> pdfRuns;
        long growthKb = 0;
        std::size_t bytes = 0;
        for (int run = 0; run < pdfRounds; ++run) {
            const long before = peakKb();
            const auto start = Clock::now();
            const YearSheet sheet = yearSheet(firm, bigYear, 760'000'000.0);
            Progress progress;
            const std::string pdf = ui::summaryPdf(sheet, progress);
            pdfRuns.push_back(bench::ms(Clock::now() - start) / 1000);
            std::printf("summary-pdf-run-s: %.2f\n", pdfRuns.back());
            std::fflush(stdout);
            if (run == 0) {
                growthKb = peakKb() - before;
            }
            bytes = pdf.size();
            if (const char* out = std::getenv("YEAR_BENCH_PDF_OUT")) {
                std::ofstream(out, std::ios::binary) << pdf;
            }
        }
        std::printf("summary-pdf-99k-bytes: %zu\n", bytes);
        std::printf("summary-pdf-99k-peak-growth-mb: %.1f\n", double(growthKb) / 1024);

        if (std::getenv("YEAR_BENCH_PDF_ONLY")) {
            std::printf("summary-pdf-99k-s: %.2f\n", median(pdfRuns));
            return 0;
        }
        if (pdfRuns.empty()) {
            pdfRuns.push_back(0);
        }
        fs::create_directories(work.path / "home");
        {
            const Library lib = Library::init(work.path / "home" / "Quillbox");
            lib.save({Library::parts({firm})});
        }
        ui::QtPlatform platform;
        Desk desk(platform);
        ui::Window window(desk);
        platform.setWindow(&window);
        window.resize(1140, 760);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) ||
            !QTest::qWaitFor([&] { return desk.firms().size() == 1 && !desk.working(); }, 60000)) {
            throw std::runtime_error("the window did not open the large library: " +
                                     desk.state().trouble + " " + desk.state().issue.value_or(""));
        }
        desk.show(Page::home);
        desk.setYear(bigYear);
        settle(Clock::now() + std::chrono::seconds(10));
        auto* chart = window.findChild<ui::MonthChart*>();
        auto* table = window.findChild<ui::LabelTable*>(QStringLiteral("categoryTable"));
        if (!chart || !chart->isVisible() || !table || !table->isVisible()) {
            throw std::runtime_error("the Overview shows no chart or category table");
        }
        std::vector<double> toLarge;
        std::vector<double> toEmpty;
        for (int i = 0; i < 41; ++i) {
            const std::int64_t year = i % 2 == 0 ? bigYear - 1 : bigYear;
            // The empty year shows no category table; its chart is painted.
            PaintSeen seen({chart});
            application.installEventFilter(&seen);
            const auto start = Clock::now();
            desk.setYear(year);
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (seen.seen == 0 && Clock::now() < deadline) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            if (seen.seen == 0 || !settle(deadline)) {
                throw std::runtime_error("the chart was not painted after a year change");
            }
            const double took = bench::ms(Clock::now() - start);
            application.removeEventFilter(&seen);
            if (i > 0) {
                (year == bigYear ? toLarge : toEmpty).push_back(took);
            }
        }
        std::printf("overview-year-switch-to-large-ms: %.2f\n", median(toLarge));
        std::printf("overview-year-switch-to-empty-ms: %.2f\n", median(toEmpty));
        std::printf("summary-pdf-99k-s: %.2f\n", median(pdfRuns));
        std::printf("overview-year-switch-100k-ms: %.2f\n",
                    std::max(median(toLarge), median(toEmpty)));
        desk.shutdown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "year_qtbench: %s\n", error.what());
        return 1;
    }
    return 0;
}
