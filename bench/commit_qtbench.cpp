// One committed action through the desk on the largest business: a check-off
// of a task at 99,999 records, from the call until its outcome is applied
// (the save runs as the desk's job, as it does for any index this large),
// against Library::save of the same list, which is the least such an action
// can cost. The two are measured in turns, so that both see the same load.
// Prints `name: value` lines, the ratio last.

#include "desk/desk.h"
#include "index_gen.h"
#include "stall.h"
#include "storage/library.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillbox;

namespace {

constexpr int runs = 9;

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

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const bench::Work work;
    const fs::path root = work.path / "Quillbox";
    {
        const Library lib = Library::init(root);
        lib.save({Library::parts({bench::largeBusiness()})});
    }
    bench::Scripted platform; // no dialog is ever asked for
    Desk desk(platform);
    desk.start(root);
    desk.wait();
    if (!desk.state().lib || desk.firms().size() != 1 || desk.firms()[0].records.size() != 99'999) {
        std::fprintf(stderr, "the library did not open whole: %s\n", desk.state().trouble.c_str());
        return 1;
    }
    desk.select(0);
    // A task without a yearly repeat: each check-off flips it and adds nothing.
    const auto task = std::find_if(desk.firms()[0].steps.begin(), desk.firms()[0].steps.end(),
                                   [](const Step& step) { return !step.repeatYearly; });
    if (task == desk.firms()[0].steps.end()) {
        return 1;
    }
    const Uuid id = task->id;
    const auto at = static_cast<std::size_t>(task - desk.firms()[0].steps.begin());

    std::vector<double> commit;
    std::vector<double> save;
    for (int i = 0; i < runs; ++i) {
        const bool was = desk.firms()[0].steps[at].done;
        commit.push_back(milliseconds([&] {
            desk.toggleTask(id);
            desk.wait();
        }));
        const Step& now = desk.firms()[0].steps[at];
        if (desk.state().issue || now.done == was) {
            std::fprintf(stderr, "the check-off was not committed: %s\n",
                         desk.state().issue.value_or("").c_str());
            return 1;
        }
        save.push_back(
            milliseconds([&] { desk.state().lib->save({Library::parts(desk.firms())}); }));
        // The outcomes queued by the jobs, already applied by wait().
        QCoreApplication::processEvents();
    }
    const double commitMs = median(commit);
    const double saveMs = median(save);
    std::printf("commit-100k-ms: %.2f\n", commitMs);
    std::printf("commit-100k-save-ms: %.2f\n", saveMs);
    std::printf("commit-100k-vs-save: %.2f\n", commitMs / saveMs);
    return 0;
}
