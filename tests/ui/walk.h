/*
 * Builds a table of named screens, each paired with a step that brings it up and, where something
 * would linger, a step that puts it away. A test opens a Shell on one of the seeded data sets,
 * then for a chosen Screen calls `show`, asks shownWindow() which widget to examine, and calls
 * `after` if it is set. Several steps use the temporary folder and the gate held by the Walk, so
 * the Walk has to outlive every use of its screens. The application palette and open Help or About
 * windows outlast a single shell, which makes `after` part of the contract rather than optional
 * tidying.
 */
#pragma once

// The walk of the window tests that look at every screen: every page, every
// sheet, a notice, the progress sheet and the Help and About windows, over a
// small seeded business. The fit test measures each screen's texts; the
// language test reads them under Spanish.

#include "exchange/packet.h"
#include "shell_support.h"
#include "storage/progress.h"
#include "ui/about_dialog.h"
#include "ui/help_window.h"
#include "ui/progress_sheet.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QPalette>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace quillbox::test::walk {

inline std::filesystem::path statement(const char* name) {
    return std::filesystem::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / name;
}

// Closing works on the list allWidgets() returned, and deletion on close is deferred, so the
// pointers stay valid while the loop runs. The posted deletions are then sent by hand, because
// processEvents() at the same loop level leaves them waiting. The null receiver means that every
// object with a pending deleteLater() goes, not just windows of type T.
template <typename T> void closeAll() {
    for (auto* window : QApplication::allWidgets()) {
        if (auto* each = qobject_cast<T*>(window)) {
            each->close();
        }
    }
    // Gone before the next screen, which opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Handling one event can post others, as a layout request leads to resizes and repaints, so a
// single pass may leave a window half laid out. The fixed count also keeps a repeating timer from
// holding the loop forever.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

inline Firm seeded() {
    Firm firm = Firm::init("Harbor Books", Structure::singleMemberLlc, "Austin, Texas");
    Record income = entry("Client invoice 1042", Category::invoices, nowYear());
    income.mode = Mode::income;
    // Amounts are whole cents: 420000 is 4,200.00, and the insurance below is 1,234.56.
    income.cents = 420000;
    // Last year's largest expense fills the Overview's category table.
    Record insurance = entry("Liability insurance", Category::licenses, nowYear() - 1);
    insurance.mode = Mode::expense;
    insurance.cents = 123'456;
    // The order matters: the earlier versions screen archives records.at(1), which is the March
    // rent.
    firm.records = {entry("Articles of organization", Category::formation, 0),
                    entry("March rent", Category::receipts, nowYear()), income, insurance};
    Step step;
    step.title = "File the annual report";
    step.due = 0;
    firm.steps.push_back(step);
    return firm;
}

// seeded() and a business restored beside it, whose name is longer than the
// sidebar's picker.
inline std::vector<Firm> seededWithRestored() {
    // The restored business must stay at index 1, the index that "Overview after a restore"
    // selects.
    return {seeded(), Firm::init("Maple Lane Design (restored)", Structure::partnership, "")};
}

// One screen of the walk: `show` brings it up over a shell opened on
// seeded(); `after` puts away what `show` left open.
struct Screen {
    const char* what;
    std::function<void(Shell&)> show;
    // Empty for screens that leave nothing to put away; calling an empty std::function throws, so
    // test it first.
    std::function<void(Shell&)> after = nullptr;
};

// The screens, with the files they show (kept while the walk lives).
class Walk {
public:
    // Only the text file is made here; the screens' steps run when a test calls them. They capture
    // `text` by value because the local is gone by then.
    Walk() {
        const QString text = files_.filePath(QStringLiteral("a receipt with a long name.txt"));
        {
            // The inner scope closes the file, and so flushes it, before any screen can read it.
            // The text is 8 bytes, newline included, and binary mode keeps that count the same on
            // every platform.
            QFile out(text);
            if (!out.open(QIODevice::WriteOnly) || out.write("A note.\n") != 8) {
                qFatal("Could not write the walk's text file.");
            }
        }
        screens_ = {
            {"start screen", [](Shell& shell) { shell.desk->select(-1); }},
            {"Overview", [](Shell& shell) { shell.desk->show(Page::home); }},
            {"Overview, dark palette",
             [](Shell& shell) {
                 QPalette dark;
                 dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
                 dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
                 dark.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
                 dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
                 dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
                 dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
                 // Applies to the whole application, so without the reset in `after` the following
                 // screens would be drawn dark too.
                 QApplication::setPalette(dark);
                 shell.desk->show(Page::home);
             },
             [](Shell&) { QApplication::setPalette(QPalette()); }},
            {"Overview, month table",
             [](Shell& shell) {
                 shell.desk->show(Page::home);
                 shell.find<QPushButton>(QStringLiteral("showAsTable"))->setChecked(true);
             },
             [](Shell& shell) {
                 shell.find<QPushButton>(QStringLiteral("showAsTable"))->setChecked(false);
             }},
            {"Documents", [](Shell& shell) { shell.desk->show(Page::files); }},
            {"Checklist", [](Shell& shell) { shell.desk->show(Page::tasks); }},
            {"Tax packet", [](Shell& shell) { shell.desk->show(Page::tax); }},
            {"Archive", [](Shell& shell) { shell.desk->show(Page::trash); }},
            // The second business of seededWithRestored(); the start screen
            // when the shell holds one business.
            {"Overview after a restore", [](Shell& shell) { shell.desk->select(1); }},
            {"notice",
             [](Shell& shell) {
                 // The state is written directly, so notify() has to follow. The source text must
                 // match the catalogue's entry exactly, or translate() hands back the English.
                 DeskDoor::state(*shell.desk).banner =
                     QCoreApplication::translate(
                         "Desk", "Backup verified and restored as a separate business.")
                         .toStdString();
                 DeskDoor::notify(*shell.desk);
             }},
            {"business sheet", [](Shell& shell) { shell.desk->newFirm(); }},
            {"entry sheet", [](Shell& shell) { shell.desk->beginRecord(false); }},
            {"entry sheet, income",
             [](Shell& shell) {
                 shell.desk->beginRecord(false);
                 shell.desk->setRecordMode(Mode::income);
                 DeskDoor::notify(*shell.desk);
             }},
            {"entry sheet, one file",
             [text](Shell& shell) {
                 // Inputs, record and sheet are all set before the one notify(), so no listener
                 // sees the sheet without its file.
                 DeskDoor::state(*shell.desk).inputs = {pathOf(text)};
                 DeskDoor::state(*shell.desk).rec =
                     entry("a receipt with a long name", Category::receipts, nowYear());
                 DeskDoor::state(*shell.desk).modal = Sheet::record;
                 DeskDoor::notify(*shell.desk);
             }},
            {"task sheet",
             [](Shell& shell) {
                 shell.desk->beginTask();
                 shell.desk->setTaskDue(0);
                 DeskDoor::notify(*shell.desk);
             }},
            {"packet sheet", [](Shell& shell) { shell.desk->openExport(false); }},
            {"backup sheet", [](Shell& shell) { shell.desk->openExport(true); }},
            {"preview sheet",
             [text](Shell& shell) {
                 DeskDoor::state(*shell.desk).preview = pathOf(text);
                 DeskDoor::state(*shell.desk).modal = Sheet::preview;
                 DeskDoor::notify(*shell.desk);
             }},
            {"bank columns sheet",
             [](Shell& shell) {
                 // The answer is queued before the import asks for it. The bank preview screen
                 // makes the same calls, and only the statement file decides which sheet comes up.
                 shell.platform.answers.push_back({statement("cp1252-debit-credit.csv")});
                 shell.desk->importStatement();
                 shell.desk->wait();
             }},
            {"bank preview sheet",
             [](Shell& shell) {
                 shell.platform.answers.push_back({statement("sgml-1252.ofx")});
                 shell.desk->importStatement();
                 shell.desk->wait();
             }},
            {"earlier versions sheet",
             [](Shell& shell) {
                 // A change, so that the library has a version before it.
                 shell.desk->toggleArchive(shell.desk->current()->records.at(1));
                 shell.desk->openVersions();
                 shell.desk->wait();
             },
             [](Shell& shell) {
                 // The sheet goes first, then undo() takes back the archiving done in `show`, so
                 // the record is as seeded again.
                 shell.desk->dismiss();
                 shell.desk->undo();
             }},
            {"library check sheet",
             [](Shell& shell) {
                 const Firm& firm = *shell.desk->current();
                 // The unnamed stream creates an empty file and closes it at the end of the
                 // statement, before the check starts. The business's folder must already exist,
                 // since a failed open goes unnoticed here.
                 std::ofstream(shell.root() / firm.id.text() / "a stray file with a long name.txt");
                 shell.desk->checkLibrary();
                 shell.desk->wait();
             }},
            {"verification sheet",
             [this](Shell& shell) {
                 const std::filesystem::path out = pathOf(files_.path()) / "out";
                 // Clears what an earlier showing exported, so the same Walk can show this screen
                 // again.
                 std::filesystem::remove_all(out);
                 std::filesystem::create_directories(out);
                 shell.platform.answers.push_back({exportFirm(
                     *shell.desk->state().lib, *shell.desk->current(), out, std::nullopt)});
                 shell.desk->verifyFolder();
                 shell.desk->wait();
             }},
            {"progress sheet",
             [this](Shell& shell) {
                 // A new gate for each showing, as the last one has been released. The job holds
                 // its own reference, so replacing `gate_` cannot pull the gate from under it.
                 gate_ = std::make_shared<Gate>();
                 shell.desk->run(
                     QCoreApplication::translate("Desk", "Importing files").toStdString(),
                     [held = gate_](Progress& progress) {
                         // The job stops at 100 of 300 in the first of 3 files, and stays there
                         // until the gate is released.
                         progress.plan(300, 3);
                         progress.nextFile();
                         progress.advance(100);
                         held->pass();
                     },
                     [] {});
                 auto* job = shell.window->findChild<ui::JobProgress*>();
                 // The sheet does not appear at once, so the event loop is run in 20 ms steps for
                 // up to 10 seconds. If time runs out, `show` returns without the sheet.
                 QDeadlineTimer limit(10000);
                 while (!job->sheet() && !limit.hasExpired()) {
                     QTest::qWait(20);
                 }
             },
             [this](Shell& shell) {
                 // Release comes before wait(): the job is held at the gate, and waiting first
                 // would never end.
                 gate_->release();
                 shell.desk->wait();
             }},
            {"Help window",
             [](Shell& shell) { shell.find<QAction>(QStringLiteral("help"))->trigger(); },
             [](Shell&) { closeAll<ui::HelpWindow>(); }},
            {"About window",
             [](Shell& shell) { shell.find<QAction>(QStringLiteral("about"))->trigger(); },
             [](Shell&) { closeAll<ui::AboutDialog>(); }},
        };
    }
    // The screens' steps capture `this`, so a copy would hold steps pointing at the first Walk.
    // Declaring these also rules out moving.
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    const std::vector<Screen>& screens() const { return screens_; }
    // Texts of the walk's own files, which stay as they are in every language.
    static QStringList fileNames() {
        // The first has no ".txt" because the entry sheet shows it as the record's title. A screen
        // that shows another file needs its name added here.
        return {QStringLiteral("a receipt with a long name"),
                QStringLiteral("a stray file with a long name.txt"),
                QStringLiteral("cp1252-debit-credit.csv"), QStringLiteral("sgml-1252.ofx")};
    }

private:
    // Removes its folder when destroyed; declared first, so it outlives the screens that use it.
    QTemporaryDir files_;
    // Null until the progress sheet's `show` has run, so that screen's `after` must not be called
    // alone.
    std::shared_ptr<Gate> gate_;
    std::vector<Screen> screens_;
};

// The window a screen shows in `shell`: the topmost sheet, Help or About, or
// the main window.
inline QWidget* shownWindow(Shell& shell) {
    // Each later step overrides the earlier ones, and the main window remains if none finds
    // anything.
    QWidget* shown = shell.window.get();
    if (auto* sheet = QApplication::activeModalWidget()) {
        shown = sheet;
    }
    // The last shown window over it: a sheet, the sheet over a sheet.
    for (auto* window : shell.window->findChildren<QWidget*>()) {
        // findChildren() lists a parent before its own children, so a sheet opened over a sheet
        // comes later and wins. Hidden windows are passed over.
        shown = window->isWindow() && window->isVisible() ? window : shown;
    }
    // Help and About, which may stand on their own.
    for (auto* window : QApplication::topLevelWidgets()) {
        // A visible Help or About window wins even over a sheet, so one left open would be taken
        // for every following screen.
        const bool own =
            qobject_cast<ui::HelpWindow*>(window) || qobject_cast<ui::AboutDialog*>(window);
        shown = own && window->isVisible() ? window : shown;
    }
    return shown;
}

} // namespace quillbox::test::walk
