#include "desk/desk.h"

#include "model/problem.h"
#include "model/tables.h"
#include "model/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace quillbox {

namespace {

constexpr std::string_view allCategories = "All categories";
constexpr std::string_view startFailure =
    "Could not open the library. Your existing files were left untouched. ";

} // namespace

Desk::Desk(Platform& platform, QObject* parent)
    : QObject(parent)
    , year(nowYear())
    , firm(Firm::init("", std::string(forms.front()), ""))
    , platform_(platform)
    , madeWith_(firm.structure) {
    rec.category = "Other";
    rec.year = year;
    rec.mode = "Record";
}

Desk::~Desk() {
    // A queued export tail holds the busy depth; drop it while the desk is whole.
    QCoreApplication::removePostedEvents(this);
}

const Firm* Desk::current() const {
    if (pos < 0 || static_cast<std::size_t>(pos) >= firms.size()) {
        return nullptr;
    }
    return &firms[static_cast<std::size_t>(pos)];
}

void Desk::reset() {
    query.clear();
    cat = allCategories;
    allYears = false;
    removed.reset();
    banner.clear();
}

void Desk::attempt(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        issue = error.what();
    } catch (...) {
        issue = "An unexpected error stopped that action.";
    }
}

void Desk::commit(const Firm& business, bool isNew) {
    if (!lib) {
        throw Problem("Library unavailable.");
    }
    std::vector<Firm> next = firms;
    if (isNew) {
        next.push_back(business);
    } else {
        // Callers replace only a selected business; never write past the list.
        if (!current()) {
            throw Problem("Choose a business first.");
        }
        next[static_cast<std::size_t>(pos)] = business;
    }
    lib->save(next);
    firms = std::move(next);
    if (isNew) {
        pos = static_cast<int>(firms.size()) - 1;
        reset();
        page = Page::home;
    }
}

Desk::Path Desk::defaultRoot() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        const QStringList all =
            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        if (!all.isEmpty()) {
            base = all.first();
        }
    }
    return Path(QFile::encodeName(base).toStdString()) / "Quillbox";
}

void Desk::start() {
    if (started_) {
        return;
    }
    start(defaultRoot());
}

void Desk::start(const Path& root) {
    if (started_) {
        return;
    }
    started_ = true;
    Change change(*this);
    std::vector<QUrl> held = std::exchange(held_, {});
    try {
        Library opened = Library::init(root);
        std::vector<Firm> loaded = opened.load();
        firms = std::move(loaded);
        lib.emplace(std::move(opened));
    } catch (const std::exception& error) {
        trouble = std::string(startFailure) + error.what();
        return;
    }
    // The first held plan opens the sheet; the rest find it open and are ignored.
    for (const QUrl& url : held) {
        openRequest(url);
    }
}

void Desk::select(int position) {
    Change change(*this);
    pos = position;
    reset();
    page = Page::home;
}

void Desk::show(Page target) {
    Change change(*this);
    page = target;
    reset();
}

void Desk::openExport(bool fullBackup) {
    Change change(*this);
    backup = fullBackup;
    modal = Sheet::exporting;
}

void Desk::reviewEntries() {
    Change change(*this);
    reset();
    page = Page::files;
}

void Desk::dismiss() {
    Change change(*this);
    modal.reset();
    inputs.clear();
}

void Desk::clearIssue() {
    Change change(*this);
    issue.reset();
}

void Desk::clearBanner() {
    Change change(*this);
    banner.clear();
}

} // namespace quillbox
