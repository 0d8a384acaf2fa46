// Takes the screenshots that the AppStream data names: the window over a
// sample business at an 11-point body font, its Overview and its Documents
// page, in a light and a dark palette, as PNGs in the folder given.
//
//   screenshots DIR      writes overview-light.png, documents-light.png,
//                        overview-dark.png and documents-dark.png into DIR
//
// Run with QT_QPA_PLATFORM=offscreen: the window is drawn but never shown on
// a screen, and the sample business lives in a temporary folder.

#include "desk/desk.h"
#include "desk/page.h"
#include "desk/platform.h"
#include "model/firm.h"
#include "model/tables.h"
#include "storage/library.h"
#include "ui/language.h"
#include "ui/window.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace quillbox;

namespace {

// Dialogs never open while the pictures are taken.
class NoDialogs final : public Platform {
public:
    std::vector<Path> choose(const Panel&) override { return {}; }
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return std::nullopt;
    }
    void reveal(const Path&) override {}
};

Record entry(std::string title, CategoryTerm category, std::int64_t year, Mode mode = Mode::record,
             std::int64_t cents = 0) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = mode;
    record.cents = cents;
    if (mode != Mode::record) {
        // Noon on 15 March of the year, in seconds since 2001-01-01.
        record.posted = double(year - 2001) * 365.2425 * 86400 + 73 * 86400 + 43200;
    }
    return record;
}

Step task(std::string title) {
    Step made;
    made.title = std::move(title);
    return made;
}

Firm sample() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "Austin, Texas");
    const std::int64_t year = nowYear();
    firm.records = {entry("Articles of organization", Category::formation, 0),
                    entry("March rent", Category::receipts, year, Mode::expense, 145000),
                    entry("Office chair", Category::receipts, year, Mode::expense, 18950),
                    entry("Client invoice 1042", Category::invoices, year, Mode::income, 420000),
                    entry("Bank statement, January", Category::bankStatements, year)};
    firm.records.back().note = "Checked against the ledger.";
    firm.steps = {task("File quarterly estimate"), task("Renew the business licence"),
                  task("Send year-end figures to the preparer")};
    return firm;
}

// A dark palette as a dark desktop theme gives it.
QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return dark;
}

bool take(const QString& folder, const QString& look, const std::filesystem::path& root) {
    NoDialogs platform;
    Desk desk(platform);
    desk.start(root);
    ui::Window window(desk);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !desk.state().trouble.empty()) {
        std::fprintf(stderr, "screenshots: the window did not open the sample library\n");
        return false;
    }
    bool saved = true;
    for (const auto& [page, name] :
         {std::pair{Page::home, "overview"}, {Page::files, "documents"}}) {
        desk.show(page);
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(name), look);
        saved = window.grab().save(file) && saved;
    }
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: screenshots DIR\n");
        return 2;
    }
    // The user's language, as the program loads it; the build takes the
    // shipped shots under the C locale, in English.
    ui::loadLanguage();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont body = QApplication::font();
    body.setPointSize(11);
    QApplication::setFont(body);
    QTemporaryDir data;
    const std::filesystem::path root =
        std::filesystem::path(data.path().toStdString()) / "Quillbox";
    Library::init(root).save({Library::parts({sample()})}); // the lock ends with the temporary
    QDir().mkpath(args[1]);
    const QPalette light = QApplication::palette();
    bool ok = take(args[1], QStringLiteral("light"), root);
    QApplication::setPalette(darkPalette());
    ok = take(args[1], QStringLiteral("dark"), root) && ok;
    QApplication::setPalette(light);
    return ok ? 0 : 1;
}
