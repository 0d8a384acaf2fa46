// The window over the largest library: one business with 99,999 records, half
// of them documents.
//
// Start-up: the program's own start-up (app::run, as main() calls it) in a
// fresh process, from just before the fork in this process to the end of the
// window's first painted frame, with the large library and with an empty one,
// alternating. Both clocks are CLOCK_MONOTONIC, which every process shares, so
// the figure holds the exec, the dynamic loading and the toolkit's own set-up
// too; the difference of the medians is what the records cost.
//
// Refilter: the Documents page of the large library in this process. Each
// keystroke goes into the page's search field through QTest; the time runs
// until the list's model has been replaced and until the next frame of the
// records list has been painted (and until no event is left, for a list laid
// out in batches). Once with the year filter as the page opens and once with
// "All years", where the list holds up to every active entry. The figure is
// the larger of the two medians over the keystrokes that changed the rows; the
// keystrokes that leave the same rows are shown apart.
//
// Prints `name: value` lines, the two headline figures last.

#include "app/run.h"
#include "desk/desk.h"
#include "desk/words.h"
#include "index_gen.h"
#include "storage/library.h"
#include "ui/qt_platform.h"
#include "ui/records_view.h"
#include "ui/window.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr int startupRuns = 9;
constexpr char childFlag[] = "--first-frame";

std::int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Work {
    Work() {
        fs::path base = "/var/tmp";
        if (!fs::is_directory(base)) {
            base = fs::temp_directory_path();
        }
        std::string pattern = (base / "quillbox-window-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder in " + base.string());
        }
        path = pattern;
    }
    ~Work() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    fs::path path;
};

// A data folder (what XDG_DATA_HOME names) whose library holds `firms`.
fs::path seed(const fs::path& home, const std::vector<Firm>& firms) {
    fs::create_directories(home);
    const Library lib = Library::init(home / "Quillbox");
    lib.save({Library::parts(firms)});
    return home;
}

// ---- The child: the program, ended after its first frame ------------------

// Watches the application's paint events; the first one inside the window
// once no job is loading the library starts a frame, and a zero timer fires
// once that frame (paint and flush) is done. A large library loads on the job
// thread, so earlier frames show the window before it holds the library.
class FirstFrame final : public QObject {
public:
    FirstFrame(Desk& desk, ui::Window& window)
        : QObject(&window)
        , desk_(desk)
        , window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget && widget->window() == &window_ &&
            !desk_.working()) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report() {
        const std::int64_t painted = monotonicNs();
        const Firm* firm = desk_.current();
        std::printf("painted %lld firms %zu records %zu trouble %d\n",
                    static_cast<long long>(painted), desk_.firms().size(),
                    firm ? firm->records.size() : std::size_t(0),
                    desk_.state().trouble.empty() ? 0 : 1);
        std::fflush(stdout);
        // No teardown of a hundred thousand records: only the frame counts.
        std::_Exit(0);
    }

    Desk& desk_;
    ui::Window& window_;
    bool seen_ = false;
};

int firstFrame(int argc, char** argv) {
    // The program's own start-up, with the flag out of the way of its
    // command-line files.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    int count = int(args.size()) - 1;
    return app::run(count, args.data(), [](Desk& desk, ui::Window& window) {
        qApp->installEventFilter(new FirstFrame(desk, window));
    });
}

// ---- The parent: start-up runs ------------------------------------------

struct Frame {
    double ms = 0;
    std::size_t firms = 0;
    std::size_t records = 0;
};

Frame launch(const fs::path& self, const fs::path& home, const fs::path& noBus) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const std::int64_t started = monotonicNs();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        // No session bus: the window runs on its own, whatever else runs on
        // this desktop, and both libraries pay the same failed connect.
        const std::string bus = "unix:path=" + noBus.string();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        ::execl(self.c_str(), self.c_str(), childFlag, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, std::size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long long painted = 0;
    Frame frame;
    int trouble = 1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "painted %lld firms %zu records %zu trouble %d", &painted,
                    &frame.firms, &frame.records, &trouble) != 4 ||
        trouble != 0) {
        throw std::runtime_error("the window did not start cleanly: " + output);
    }
    frame.ms = double(painted - started) / 1e6;
    return frame;
}

// ---- Refilter ---------------------------------------------------------------

// Notes the paint events of the records list and of the search field.
class PaintSeen final : public QObject {
public:
    PaintSeen(QObject* list, QObject* search)
        : list_(list)
        , search_(search) {}
    bool listPainted = false;
    bool searchPainted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            listPainted = listPainted || watched == list_;
            searchPainted = searchPainted || watched == search_;
        }
        return false;
    }

private:
    QObject* list_;
    QObject* search_;
};

struct Keystrokes {
    // Keystrokes that gave the list other rows: until the model was set, until
    // the next frame of the list was done, and until nothing was left to do
    // (a list laid out in batches goes on after its first frame).
    std::vector<double> model;
    std::vector<double> painted;
    std::vector<double> settled;
    // Keystrokes that left the same rows: until the next frame of the field.
    std::vector<double> same;
    std::size_t rows = 0; // the most rows any keystroke left
};

// Handles events until none is pending; false when time ran out first.
bool settle(std::chrono::steady_clock::time_point deadline) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return true;
        }
    }
    return false;
}

// Types each word and takes it back again, one key at a time; every prefix
// matches entries in both year filters. The list lays its rows out and paints
// in the frame after the key; the time runs until that frame is done.
Keystrokes typeInto(QLineEdit* search, QListView* list, int rounds) {
    static const char* const words[] = {"12",      "345",       "6789",        "invoice 2",
                                        "paid by", "receipt 7", "statement 5", "renewal 3",
                                        "tab",     "2024/q3"};
    QAbstractItemModel* model = list->model();
    PaintSeen paints(list->viewport(), search);
    qApp->installEventFilter(&paints);
    Keystrokes result;
    std::int64_t changed = 0;
    const auto stamp = [&] { changed = monotonicNs(); };
    const auto a = QObject::connect(model, &QAbstractItemModel::modelReset, stamp);
    const auto b = QObject::connect(model, &QAbstractItemModel::rowsRemoved, stamp);
    const auto c = QObject::connect(model, &QAbstractItemModel::rowsInserted, stamp);
    const auto d = QObject::connect(model, &QAbstractItemModel::layoutChanged, stamp);

    const auto press = [&](Qt::Key key, char text) {
        paints.listPainted = false;
        paints.searchPainted = false;
        changed = 0;
        const QString before = search->text();
        const std::int64_t start = monotonicNs();
        if (key == Qt::Key_Backspace) {
            QTest::keyClick(search, Qt::Key_Backspace);
        } else {
            QTest::keyClick(search, text);
        }
        if (search->text() == before) {
            throw std::runtime_error("a keystroke did not change the search text");
        }
        if (!list->isVisible()) {
            throw std::runtime_error("\"" + search->text().toStdString() + "\" matches nothing");
        }
        // The next frame, but not forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const bool& painted = changed != 0 ? paints.listPainted : paints.searchPainted;
        while (!painted && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        const std::int64_t done = monotonicNs();
        if (!painted || !settle(deadline)) {
            throw std::runtime_error("the list was not painted after a keystroke");
        }
        const std::int64_t idle = monotonicNs();
        if (changed != 0) {
            result.model.push_back(double(changed - start) / 1e6);
            result.painted.push_back(double(done - start) / 1e6);
            result.settled.push_back(double(idle - start) / 1e6);
        } else {
            result.same.push_back(double(done - start) / 1e6);
        }
        result.rows = std::max(result.rows, std::size_t(model->rowCount()));
    };
    for (int round = 0; round < rounds; ++round) {
        for (const char* word : words) {
            for (const char* at = word; *at != '\0'; ++at) {
                press(Qt::Key_unknown, *at);
            }
            for (const char* at = word; *at != '\0'; ++at) {
                press(Qt::Key_Backspace, 0);
            }
        }
    }
    for (const auto& connection : {a, b, c, d}) {
        QObject::disconnect(connection);
    }
    qApp->removeEventFilter(&paints);
    return result;
}

double refilter(int argc, char** argv, const fs::path& home) {
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::QtPlatform platform;
    Desk desk(platform);
    ui::Window window(desk);
    platform.setWindow(&window);
    window.show();
    // A large library loads as a job after the first frame.
    if (!QTest::qWaitForWindowExposed(&window) ||
        !QTest::qWaitFor([&] { return desk.firms().size() == 1 && !desk.working(); }, 60000)) {
        throw std::runtime_error("the window did not open the large library");
    }
    desk.show(Page::files);
    QCoreApplication::processEvents();
    auto* view = window.findChild<ui::RecordsView*>();
    auto* search = view ? view->findChild<QLineEdit*>(QStringLiteral("search")) : nullptr;
    auto* list = view ? view->findChild<QListView*>(QStringLiteral("records")) : nullptr;
    auto* allYears = view ? view->findChild<QCheckBox*>(QStringLiteral("allYears")) : nullptr;
    if (!search || !list || !allYears || !search->isVisible()) {
        throw std::runtime_error("the Documents page shows no search field");
    }
    // The words of 1,000 documents held, as after the reading of a library
    // whose documents carry text: a few pages of words each.
    {
        static constexpr const char* vocabulary[] = {
            "invoice", "receipt", "total", "payment", "harbor", "supply", "office",
            "rent",    "client",  "tax",   "amount",  "due",    "paid",   "card",
            "account", "service", "order", "number",  "date",   "vendor"};
        std::size_t held = 0;
        std::uint32_t seed = 7;
        for (const Record& record : desk.current()->records) {
            if (held == 1000) {
                break;
            }
            if (record.filename.empty()) {
                continue;
            }
            std::string text;
            while (text.size() < 6000) {
                seed = seed * 1103515245u + 12345u;
                text += vocabulary[(seed >> 16) % std::size(vocabulary)];
                text += ' ';
                text += std::to_string((seed >> 8) % 10000);
                text += ' ';
            }
            view->words().hold(record.hash, text);
            ++held;
        }
        std::printf("refilter-documents-with-words: %zu\n", held);
        emit desk.changed();
    }
    search->setFocus();
    QCoreApplication::processEvents();

    const auto show = [](const char* name, const Keystrokes& keys) {
        if (keys.painted.empty()) {
            throw std::runtime_error("the keystrokes did not change the list");
        }
        std::printf("%s-keystrokes: %zu\n", name, keys.painted.size() + keys.same.size());
        std::printf("%s-changed-keystrokes: %zu\n", name, keys.painted.size());
        std::printf("%s-most-rows: %zu\n", name, keys.rows);
        std::printf("%s-model-ms: %.2f\n", name, median(keys.model));
        std::printf("%s-painted-ms: %.2f\n", name, median(keys.painted));
        std::printf("%s-painted-max-ms: %.2f\n", name,
                    *std::max_element(keys.painted.begin(), keys.painted.end()));
        std::printf("%s-settled-ms: %.2f\n", name, median(keys.settled));
        if (!keys.same.empty()) {
            std::printf("%s-same-rows-ms: %.2f\n", name, median(keys.same));
        }
    };
    // One untimed round first: fonts, glyphs and caches.
    typeInto(search, list, 1);
    const Keystrokes year = typeInto(search, list, 2);
    show("refilter-year", year);

    QTest::mouseClick(allYears, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (!desk.state().allYears) {
        throw std::runtime_error("\"All years\" did not turn on");
    }
    typeInto(search, list, 1);
    const Keystrokes all = typeInto(search, list, 2);
    show("refilter-all-years", all);
    return std::max(median(year.painted), median(all.painted));
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], childFlag) == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return firstFrame(argc, argv);
    }
    try {
        const Work work;
        const fs::path self = fs::read_symlink("/proc/self/exe");
        const fs::path large = seed(work.path / "large", {bench::largeBusiness()});
        const fs::path empty = seed(work.path / "empty", {});
        std::printf("index-bytes: %ju\n",
                    std::uintmax_t(fs::file_size(large / "Quillbox" / "library.json")));

        std::vector<double> emptyRuns;
        std::vector<double> largeRuns;
        // A runtime folder of the runs' own when the session has none.
        const fs::path runtime = work.path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
        const fs::path noBus = work.path / "no-bus";
        launch(self, empty, noBus); // warms the page cache for both
        for (int i = 0; i < startupRuns; ++i) {
            const Frame none = launch(self, empty, noBus);
            const Frame many = launch(self, large, noBus);
            if (none.firms != 0 || many.firms != 1 || many.records != 99'999) {
                throw std::runtime_error("a window opened the wrong library");
            }
            emptyRuns.push_back(none.ms);
            largeRuns.push_back(many.ms);
        }
        std::printf("startup-empty-ms: %.1f\n", median(emptyRuns));
        std::printf("startup-100k-ms: %.1f\n", median(largeRuns));

        const double keystroke = refilter(argc, argv, large);

        std::printf("startup-100k-minus-empty-ms: %.1f\n", median(largeRuns) - median(emptyRuns));
        std::printf("documents-refilter-100k-ms: %.2f\n", keystroke);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_qtbench: %s\n", error.what());
        return 1;
    }
    return 0;
}
