// Shows the real window on a real display (the test runs it under xvfb-run)
// over a seeded library, grabs it and checks that something was drawn.
//
//   window_smoke [picture.png]   the smoke test; saves the grab when a path is given
//   window_smoke --shots DIR [POINTS] [dark]
//                                saves the start screen, every page, every
//                                sheet, the alert and the failure text as PNGs
//                                into DIR, for looking at, at a body font of
//                                POINTS and in a dark palette when asked
//   window_smoke --keys DIR      goes from the start screen through adding a
//                                business, an entry with a file, a task and an
//                                export with key presses alone, saving the
//                                active window after each step

#include "desk/desk.h"
#include "model/codec.h"
#include "model/dates.h"
#include "model/firm.h"
#include "model/tables.h"
#include "storage/library.h"
#include "support/desk_door.h"
#include "ui/qt_platform.h"
#include "ui/window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace quillbox;

namespace {

// Only entries that carry money get a posting date; a plain document record leaves `posted` at its
// default.
Record entry(std::string title, CategoryTerm category, std::int64_t year, Mode mode = Mode::record,
             std::int64_t cents = 0) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = mode;
    record.cents = cents;
    // The average year length makes this approximate, and the half day added for noon leaves room
    // for the drift. For 2026, 25 * 365.2425 gives 9131.0625 days against 9131 real ones, so the
    // time lands at 13:30 on 15 March, still the right day.
    if (record.mode != Mode::record) {
        // Noon on 15 March of the year, in seconds since 2001-01-01.
        record.posted = double(year - 2001) * 365.2425 * 86400 + 73 * 86400 + 43200;
    }
    return record;
}

// The smoke test counts on this order and number: two businesses, with "Harbor Books" first so
// that the picker shows it. The entries take the current year, apart from the formation document
// with year 0, so that pages which go by year have something to show whenever the test runs.
std::vector<Firm> seededFirms() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "Austin, Texas");
    const std::int64_t year = nowYear();
    firm.records = {entry("Articles of organization", Category::formation, 0),
                    entry("March rent", Category::receipts, year),
                    entry("Office chair", Category::receipts, year, Mode::expense, 18950),
                    entry("Client invoice 1042", Category::invoices, year, Mode::income, 420000),
                    entry("Bank statement, January", Category::bankStatements, year)};
    // The note goes to whichever entry stands last in the list above, at present the bank
    // statement.
    firm.records.back().note = "Checked against the ledger.";
    Firm second = Firm::init("Juniper Studio", Structure::singleMemberLlc, "");
    return {firm, second};
}

// Colours that occur in the picture: a blank or unpainted window has one or two.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    // Every second pixel of every second row is enough to tell a painted window from a blank one:
    // a picture of 1140 by 760 needs 570 * 380 = 216600 lookups instead of 866400. A null image
    // has no rows and gives 0.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
        }
    }
    return int(seen.size());
}

// A window on a library of the caller's choice, ready to be photographed. The order of the members
// matters: the desk is built on the platform and the window on the desk, and they are destroyed in
// the opposite order. The folder given as root has to outlive the object, so callers declare their
// temporary folder first.
struct Screen {
    ui::QtPlatform platform;
    Desk desk{platform};
    ui::Window window{desk};

    // The platform learns of the window before the desk starts, and the desk is started on `root`
    // before the window is shown. In smoke() it is the showing that starts the desk, on the
    // default library.
    explicit Screen(const std::filesystem::path& root) {
        platform.setWindow(&window);
        desk.start(root);
        window.show();
        // A timeout is only reported. The run goes on, and the result then depends on the steps
        // that follow.
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "The window was not shown.\n");
        }
    }
    // Pending events run first, so changes the desk has just announced are laid out before the
    // grab. The grab renders this window alone, without menus or dialogs above it, and the result
    // is false when the file cannot be written.
    bool save(const QString& file) {
        QApplication::processEvents();
        return window.grab().save(file);
    }
};

// The library has to be on disk before the window is shown, as start-up reads it then. On Linux
// the generic data location follows XDG_DATA_HOME, so that variable decides which folder is
// written here.
int smoke(const QString& picture) {
    const auto data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const std::filesystem::path root = std::filesystem::path(data.toStdString()) / "Quillbox";
    Library::init(root).save({Library::parts(seededFirms())});

    ui::QtPlatform platform;
    Desk desk(platform);
    ui::Window window(desk);
    platform.setWindow(&window);
    window.show(); // start-up runs here, on the default library
    // Without an exposed window none of the checks below would mean anything, so this failure ends
    // the test at once.
    if (!QTest::qWaitForWindowExposed(&window, 10000)) {
        std::fprintf(stderr, "The window was not shown.\n");
        return 1;
    }
    // Being exposed does not mean that everything is painted; this gives queued events and first
    // paints a little more time.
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
    // All conditions are evaluated here, before any is reported. A grab is measured in device
    // pixels, so the window size is multiplied by the pixel ratio: 1140 by 760 at ratio 2 must
    // give 2280 by 1520. The platform check makes a run on Qt's offscreen plugin fail, and a
    // missing picker fails its check without being dereferenced.
    const Check checks[] = {
        {"platform is a real display", QGuiApplication::platformName() == QStringLiteral("xcb")},
        {"title", window.windowTitle() == QStringLiteral("Quillbox")},
        {"size", image.size() == window.size() * window.devicePixelRatio() && image.width() >= 940},
        {"painted", colours(image) >= 16},
        {"library loaded", desk.state().trouble.empty() && desk.firms().size() == 2},
        {"sidebar shown",
         picker && picker->isVisible() && picker->currentText() == QStringLiteral("Harbor Books")},
    };
    int failed = 0;
    // The loop does not stop at the first failure, so one run names everything that is wrong.
    for (const Check& check : checks) {
        if (!check.ok) {
            std::fprintf(stderr, "Failed: %s\n", check.what);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

// Takes the pictures in three blocks, each with its own library folder, so that one window is gone
// before the next is built. `ok &=` still evaluates its right side after a failure, so one picture
// that cannot be saved does not keep the others from being taken.
int shots(const QString& folder) {
    QDir().mkpath(folder);
    // Holds the libraries of all three windows and is removed with its contents on return.
    QTemporaryDir scratch;
    const std::filesystem::path base(scratch.path().toStdString());
    bool ok = true;
    {
        // Nothing is seeded in this folder, so the desk comes up without a business and the start
        // screen is what gets saved.
        Screen start(base / "empty");
        ok &= start.save(folder + QStringLiteral("/start.png"));
    }
    {
        // Saved before the Screen is built, because its constructor already loads the library.
        Library::init(base / "seeded").save({Library::parts(seededFirms())});
        Screen seeded(base / "seeded");
        for (const Page page : allPages) {
            seeded.desk.show(page);
            // Spaces in page names become hyphens in the file name: "Tax packet" is saved as
            // page-Tax-packet.png.
            ok &= seeded.save(folder +
                              QStringLiteral("/page-%1.png")
                                  .arg(QString::fromUtf8(name(page).data()).replace(' ', '-')));
        }
        seeded.desk.show(Page::home);
        // The banner is written straight into the desk's state, which spares a real backup and
        // restore. The notify() after it makes the window take up the change.
        DeskDoor::state(seeded.desk).banner =
            "Backup verified and restored as a separate business.";
        DeskDoor::notify(seeded.desk);
        ok &= seeded.save(folder + QStringLiteral("/banner.png"));
        // Otherwise the banner would still be in the pictures that follow.
        seeded.desk.clearBanner();
        // Each menu open over the window (the whole screen, as a menu is a
        // window of its own), then the Help and About windows.
        for (QAction* title : seeded.window.menuBar()->actions()) {
            QMenu* menu = title->menu();
            const QRect place = seeded.window.menuBar()->actionGeometry(title);
            // popup() returns at once, whereas exec() would hold the loop here until somebody
            // closed the menu.
            menu->popup(seeded.window.menuBar()->mapToGlobal(place.bottomLeft()));
            QTest::qWait(150);
            // Removing the ampersand, which marks the shortcut letter, turns a title such as
            // "&File" into menu-File.png.
            ok &= QGuiApplication::primaryScreen()->grabWindow(0).save(
                folder + QStringLiteral("/menu-%1.png").arg(title->text().remove(u'&')));
            menu->hide();
        }
        for (const char* name : {"help", "about"}) {
            // The lines below need trigger() to return while the new window is still open; they
            // find that window as the active one.
            seeded.window.findChild<QAction*>(QLatin1String(name))->trigger();
            QTest::qWait(150);
            QWidget* shown = QApplication::activeWindow();
            // If the main window is still the active one, nothing was opened, and that counts as a
            // failure rather than as a picture of the wrong window.
            ok &= shown && shown != &seeded.window &&
                  shown->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
            if (shown) {
                shown->close();
            }
        }
        // The tax page is also saved in a smaller window, to show how it copes with little room.
        // The window is then set to 1140 by 760 for the sheets.
        seeded.window.resize(940, 630);
        seeded.desk.show(Page::tax);
        ok &= seeded.save(folder + QStringLiteral("/small-tax.png"));
        seeded.window.resize(1140, 760);
        seeded.desk.show(Page::home);
        const QString note = folder + QStringLiteral("/note.txt");
        {
            QFile out(note);
            out.open(QIODevice::WriteOnly);
            out.write("A receipt kept as text.\n");
        }
        // Each function brings the desk into the state that shows one sheet or the alert; the loop
        // below does the waiting, grabbing and closing. The captured reference to `note` is good
        // because the table lives no longer than this block.
        const struct {
            const char* name;
            std::function<void(Desk&)> open;
        } sheets[] = {
            {"sheet-business", [](Desk& desk) { desk.newFirm(); }},
            {"sheet-entry",
             [](Desk& desk) {
                 desk.beginRecord(false);
                 desk.setRecordMode(Mode::income);
                 DeskDoor::notify(desk);
             }},
            {"sheet-entry-file",
             [&note](Desk& desk) {
                 // The state is filled in by hand, as if the file had been chosen already, so no
                 // file dialog opens. The single notify() comes last, when file, entry and sheet
                 // are all in place.
                 DeskDoor::state(desk).inputs = {note.toStdString()};
                 DeskDoor::state(desk).rec = entry("note", Category::receipts, nowYear());
                 DeskDoor::state(desk).modal = Sheet::record;
                 DeskDoor::notify(desk);
             }},
            {"sheet-task",
             [](Desk& desk) {
                 desk.beginTask();
                 desk.setTaskDue(dates::now());
                 DeskDoor::notify(desk);
             }},
            {"sheet-packet", [](Desk& desk) { desk.openExport(false); }},
            {"sheet-backup", [](Desk& desk) { desk.openExport(true); }},
            {"sheet-preview",
             [&note](Desk& desk) {
                 DeskDoor::state(desk).preview = note.toStdString();
                 DeskDoor::state(desk).modal = Sheet::preview;
                 DeskDoor::notify(desk);
             }},
            {"alert",
             [](Desk& desk) {
                 // Shows the alert without needing a full disk.
                 DeskDoor::state(desk).issue =
                     "Could not save “library.json”: No space left on device.";
                 DeskDoor::notify(desk);
             }},
        };
        for (const auto& sheet : sheets) {
            sheet.open(seeded.desk);
            QTest::qWait(150);
            // A visible dialog that belongs to the window is preferred, the last one found if
            // there are several. The active modal widget is the fallback for anything shown in
            // another way. Hidden dialogs still among the children are passed over.
            QWidget* shown = QApplication::activeModalWidget();
            for (auto* dialog : seeded.window.findChildren<QDialog*>()) {
                shown = dialog->isVisible() ? dialog : shown;
            }
            // If nothing opened, `shown` is null: the run is marked as failed and goes on with the
            // next sheet.
            ok &= shown &&
                  shown->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(sheet.name) +
                                     QStringLiteral(".png"));
            // Both are cleared each time, because the alert hangs on the issue and the sheets on
            // the modal state. The short wait lets the old one disappear before the next is
            // opened.
            seeded.desk.clearIssue();
            seeded.desk.dismiss();
            QTest::qWait(50);
        }
    }
    {
        Firm newer = Firm::init("Harbor Books", Structure::partnership, "");
        // The index is encoded and written by hand rather than through Library, so that it holds
        // this version number when the desk loads it.
        newer.version = 2;
        // QFile creates the file but not the folders above it.
        std::filesystem::create_directories(base / "newer");
        QFile index(QString::fromStdString((base / "newer" / "library.json").string()));
        index.open(QIODevice::WriteOnly);
        index.write(QByteArray::fromStdString(codec::encode(std::vector<Firm>{newer})));
        // Closing flushes the text to disk; the Screen on the next line reads it.
        index.close();
        Screen failed(base / "newer");
        ok &= failed.save(folder + QStringLiteral("/trouble.png"));
    }
    return ok ? 0 : 1;
}

// A dark palette as a dark desktop theme gives it.
void darken() {
    // Fusion paints its controls from the palette, where a native style may use colours of its
    // own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    // The disabled greys have to come after the general colours: setColor() without a group sets
    // all the groups, so the other way round it would overwrite these.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(dark);
}

// The keyboard-only path, one step per turn of the event loop so that the
// file dialogs' own loops run the later steps too.
int keys(const QString& folder) {
    QDir().mkpath(folder);
    QTemporaryDir scratch;
    const std::filesystem::path base(scratch.path().toStdString());
    // Its full path is typed into the file dialog later, so the file has to exist by then. The
    // same goes for the exports folder and the folder dialog.
    const QString receipt = scratch.filePath(QStringLiteral("receipt.txt"));
    {
        QFile out(receipt);
        out.open(QIODevice::WriteOnly);
        out.write("Receipt for the office chair.\n");
    }
    const QString exports = scratch.filePath(QStringLiteral("exports"));
    QDir().mkpath(exports);
    Screen screen(base / "library");
    int shot = 0;
    bool ok = true;
    // The virtual display has no window manager, which would activate each
    // new window: the top dialog, or the window, is activated here instead.
    const auto focused = [&screen] {
        QWidget* top = QApplication::activeModalWidget();
        top = top ? top : &screen.window;
        // The wait runs the event loop for up to a second. A timeout is only printed, and the
        // caller gets whatever has the focus, which may be null.
        if (QApplication::activeWindow() != top) {
            top->activateWindow();
            if (!QTest::qWaitForWindowActive(top, 1000)) {
                std::fprintf(stderr, "%s did not become active.\n", qPrintable(top->objectName()));
            }
        }
        return QApplication::focusWidget();
    };
    // A key press with nowhere to go makes the whole run fail, though the remaining steps are
    // still carried out.
    const auto key = [&](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (QWidget* target = focused()) {
            QTest::keyClick(target, Qt::Key(code), modifiers);
        } else {
            std::fprintf(stderr, "No focus for a key press.\n");
            ok = false;
        }
    };
    // The text goes to whatever has the focus, so the step before must have left it in the right
    // field.
    const auto type = [&](const QString& text) {
        if (QWidget* target = focused()) {
            QTest::keyClicks(target, text);
        }
    };
    // Tab until the focus is on `name` (at most 150 presses).
    const auto tabTo = [&](const QString& name) {
        // The focus is tested before each press, so nothing is pressed if it is already there. The
        // limit is needed because Tab goes round in a circle and would never end on a name that
        // does not exist.
        for (int i = 0; i < 150 && (!focused() || focused()->objectName() != name); ++i) {
            key(Qt::Key_Tab);
        }
        // Tested once more, since the loop also ends when the last allowed press has reached the
        // target.
        if (!focused() || focused()->objectName() != name) {
            std::fprintf(stderr, "Tab never reached %s.\n", qPrintable(name));
            ok = false;
        }
    };
    // The counter keeps the files in the order of the steps: the fourth call writes
    // keys-04-business-added.png. The printed line carries the same number and tells where the
    // focus was, which is hard to see in a picture.
    const auto save = [&](const char* what) {
        QWidget* active = QApplication::activeWindow();
        if (!active) {
            active = &screen.window;
        }
        active->grab().save(
            folder +
            QStringLiteral("/keys-%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(what));
        std::printf("%02d %s: focus on %s in %s\n", shot, what,
                    focused() ? qPrintable(focused()->objectName()) : "nothing",
                    qPrintable(active->objectName()));
        std::fflush(stdout);
    };
    // Opening something and saving it are separate steps, so a new dialog has one turn of the
    // timer to appear. Space presses the focused button and Return accepts the open sheet or
    // dialog. The order is fixed, as each step relies on the focus and the sheet left by the one
    // before.
    const std::vector<std::function<void()>> steps = {
        [&] { save("start"); },
        [&] { tabTo(QStringLiteral("addBusiness")); },
        [&] { key(Qt::Key_Space); },
        [&] { save("business-sheet"); },
        [&] { type(QStringLiteral("Harbor Books")); },
        [&] { save("business-typed"); },
        [&] { key(Qt::Key_Return); },
        [&] { save("business-added"); },
        [&] { key(Qt::Key_I, Qt::ControlModifier); },
        [&] { save("file-dialog"); },
        [&] { type(receipt); },
        [&] { key(Qt::Key_Return); },
        [&] { save("entry-sheet"); },
        [&] { key(Qt::Key_Return); },
        [&] { save("entry-saved"); },
        [&] { tabTo(QStringLiteral("page-Checklist")); },
        [&] { key(Qt::Key_Space); },
        [&] { tabTo(QStringLiteral("addTask")); },
        [&] { key(Qt::Key_Space); },
        [&] { type(QStringLiteral("Renew the business licence")); },
        [&] { save("task-sheet"); },
        [&] { key(Qt::Key_Return); },
        [&] { save("task-added"); },
        [&] { tabTo(QStringLiteral("toggleTask")); },
        [&] { save("focus-on-a-row"); },
        [&] { tabTo(QStringLiteral("page-Tax packet")); },
        [&] { key(Qt::Key_Space); },
        [&] { tabTo(QStringLiteral("exportPacket")); },
        [&] { save("tax-page"); },
        [&] { key(Qt::Key_Space); },
        [&] { save("export-sheet"); },
        [&] { key(Qt::Key_Return); },
        [&] { save("folder-dialog"); },
        [&] { type(exports); },
        [&] { key(Qt::Key_Return); },
        [&] { save("exported"); },
        [&] { tabTo(QStringLiteral("reviewEntries")); },
        [&] { save("focus-on-a-button"); },
        [&] { QApplication::quit(); },
    };
    // Each step first schedules the next one: a step that opens a dialog
    // runs inside that dialog's loop until the dialog closes.
    std::size_t next = 0;
    // A std::function, because the lambda has to name itself to schedule the next turn.
    std::function<void()> run = [&] {
        // The last step also leaves a timer behind; should it still fire, it finds no step left
        // and does nothing.
        if (next < steps.size()) {
            QTimer::singleShot(250, run);
            steps[next++]();
        }
    };
    QTimer::singleShot(250, run);
    // Returns when the last step calls quit(). With 39 steps at 250 ms that takes at least 9.75
    // seconds.
    QApplication::exec();
    return ok ? 0 : 1;
}

} // namespace

// The options go by position: "dark" is recognised only after a point size, as in `--shots DIR 14
// dark`. Font and palette apply to the whole application and are set before shots() builds its
// first window. Any other arguments lead to the smoke test, with the first taken as the picture's
// path.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 3 && args[1] == QStringLiteral("--shots")) {
        if (args.size() >= 4) {
            QFont body = QApplication::font();
            body.setPointSize(args[3].toInt());
            QApplication::setFont(body);
        }
        if (args.size() >= 5 && args[4] == QStringLiteral("dark")) {
            darken();
        }
        return shots(args[2]);
    }
    if (args.size() == 3 && args[1] == QStringLiteral("--keys")) {
        return keys(args[2]);
    }
    return smoke(args.size() > 1 ? args[1] : QString());
}
