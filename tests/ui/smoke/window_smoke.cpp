// Shows the real window on a real display (the test runs it under xvfb-run)
// over a seeded library, grabs it and checks that something was drawn.
//
//   window_smoke [picture.png]   the smoke test; saves the grab when a path is given
//   window_smoke --shots DIR     saves the start screen, every page and the
//                                failure text as PNGs into DIR, for looking at

#include "desk/desk.h"
#include "model/codec.h"
#include "model/firm.h"
#include "model/tables.h"
#include "storage/library.h"
#include "ui/qt_platform.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace quillbox;

namespace {

Record entry(std::string title, std::string category, std::int64_t year,
             std::string mode = "Record", std::int64_t cents = 0) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = std::move(mode);
    record.cents = cents;
    if (record.mode != "Record") {
        // Noon on 15 March of the year, in seconds since 2001-01-01.
        record.posted = double(year - 2001) * 365.2425 * 86400 + 73 * 86400 + 43200;
    }
    return record;
}

std::vector<Firm> seededFirms() {
    Firm firm = Firm::init("Harbor Books", "Partnership", "Austin, Texas");
    const std::int64_t year = nowYear();
    firm.records = {entry("Articles of organization", "Formation", 0),
                    entry("March rent", "Receipts", year),
                    entry("Office chair", "Receipts", year, "Expense", 18950),
                    entry("Client invoice 1042", "Invoices", year, "Income", 420000),
                    entry("Bank statement, January", "Bank statements", year)};
    firm.records.back().note = "Checked against the ledger.";
    Firm second = Firm::init("Juniper Studio", "Single-member LLC", "");
    return {firm, second};
}

// Colours that occur in the picture: a blank or unpainted window has one or two.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
        }
    }
    return int(seen.size());
}

struct Screen {
    ui::QtPlatform platform;
    Desk desk{platform};
    ui::Window window{desk};

    explicit Screen(const std::filesystem::path& root) {
        platform.setWindow(&window);
        desk.start(root);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "The window was not shown.\n");
        }
    }
    bool save(const QString& file) {
        QApplication::processEvents();
        return window.grab().save(file);
    }
};

int smoke(const QString& picture) {
    const auto data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::filesystem::path root = std::filesystem::path(data.toStdString()) / "Quillbox";
    Library::init(root).save(seededFirms());

    ui::QtPlatform platform;
    Desk desk(platform);
    ui::Window window(desk);
    platform.setWindow(&window);
    window.show(); // start-up runs here, on the default library
    if (!QTest::qWaitForWindowExposed(&window, 10000)) {
        std::fprintf(stderr, "The window was not shown.\n");
        return 1;
    }
    QTest::qWait(100);
    const QImage image = window.grab().toImage();
    if (!picture.isEmpty()) {
        image.save(picture);
    }
    const auto* picker = window.findChild<QComboBox*>(QStringLiteral("firmPicker"));
    struct Check {
        const char* what;
        bool ok;
    };
    const Check checks[] = {
        {"platform is a real display", QGuiApplication::platformName() == QStringLiteral("xcb")},
        {"title", window.windowTitle() == QStringLiteral("Quillbox")},
        {"size", image.size() == window.size() * window.devicePixelRatio() && image.width() >= 940},
        {"painted", colours(image) >= 16},
        {"library loaded", desk.trouble.empty() && desk.firms.size() == 2},
        {"sidebar shown",
         picker && picker->isVisible() && picker->currentText() == QStringLiteral("Harbor Books")},
    };
    int failed = 0;
    for (const Check& check : checks) {
        if (!check.ok) {
            std::fprintf(stderr, "Failed: %s\n", check.what);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

int shots(const QString& folder) {
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    const std::filesystem::path base(scratch.path().toStdString());
    bool ok = true;
    {
        Screen start(base / "empty");
        ok &= start.save(folder + QStringLiteral("/start.png"));
    }
    {
        Library::init(base / "seeded").save(seededFirms());
        Screen seeded(base / "seeded");
        for (const Page page : allPages) {
            seeded.desk.show(page);
            ok &= seeded.save(folder +
                              QStringLiteral("/page-%1.png")
                                  .arg(QString::fromUtf8(name(page).data()).replace(' ', '-')));
        }
        seeded.desk.show(Page::home);
        seeded.desk.banner = "Backup verified and restored as a separate business.";
        seeded.desk.notify();
        ok &= seeded.save(folder + QStringLiteral("/banner.png"));
        seeded.desk.banner.clear();
        // Each menu open over the window (the whole screen, as a menu is a
        // window of its own), then the Help and About windows.
        for (QAction* title : seeded.window.menuBar()->actions()) {
            QMenu* menu = title->menu();
            const QRect place = seeded.window.menuBar()->actionGeometry(title);
            menu->popup(seeded.window.menuBar()->mapToGlobal(place.bottomLeft()));
            QTest::qWait(150);
            ok &= QGuiApplication::primaryScreen()->grabWindow(0).save(
                folder + QStringLiteral("/menu-%1.png").arg(title->text().remove(u'&')));
            menu->hide();
        }
        for (const char* name : {"help", "about"}) {
            seeded.window.findChild<QAction*>(QLatin1String(name))->trigger();
            QTest::qWait(150);
            QWidget* shown = QApplication::activeWindow();
            ok &= shown && shown != &seeded.window &&
                  shown->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
            if (shown) {
                shown->close();
            }
        }
        seeded.window.resize(940, 630);
        seeded.desk.show(Page::tax);
        ok &= seeded.save(folder + QStringLiteral("/small-tax.png"));
    }
    {
        Firm newer = Firm::init("Harbor Books", "Partnership", "");
        newer.version = 2;
        std::filesystem::create_directories(base / "newer");
        QFile index(QString::fromStdString((base / "newer" / "library.json").string()));
        index.open(QIODevice::WriteOnly);
        index.write(QByteArray::fromStdString(codec::encode(std::vector<Firm>{newer})));
        index.close();
        Screen failed(base / "newer");
        ok &= failed.save(folder + QStringLiteral("/trouble.png"));
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--shots")) {
        return shots(args[2]);
    }
    return smoke(args.size() > 1 ? args[1] : QString());
}
