// The menu bar of the real window: which items are enabled in which state of
// the desk, the shortcuts, the buttons that share an item's action, and the
// Help and About windows.

#include "shell_support.h"

#include "ui/about_dialog.h"
#include "ui/help_window.h"
#include "ui_test.h"
#include "version/version.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>

#include <map>

namespace test_menus {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// A business with a receipt of this year and an open task with a due date.
Firm business() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records.push_back(entry("Rent", Category::receipts, nowYear()));
    Step dated;
    dated.title = "File the annual report";
    dated.due = 900000000.0;
    // The only step, so steps.front() in the checklist state below is this one, and its title is
    // what the Undo item then shows.
    firm.steps.push_back(dated);
    return firm;
}

// Finds a menu action by object name. An unknown name ends the run with that name in the message,
// so callers can use the result without checking for null.
QAction* item(const Shell& shell, const char* name) {
    auto* found = shell.window->findChild<QAction*>(QLatin1String(name));
    if (!found) {
        qFatal("no menu item %s", name);
    }
    return found;
}

// Sends a key to the main window, with Ctrl unless told otherwise; F1 has to pass NoModifier.
void press(const Shell& shell, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // Window shortcuts fire only in the active window. Activation is granted by the window system
    // and takes time, so it is awaited before the key is sent.
    shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    // Through the window system, as a key press arrives, so shortcuts apply.
    QTest::keyClick(shell.window->windowHandle(), Qt::Key(key), modifiers);
}

// The order matters: each value is used as an index into the six columns of the table in
// itemsAreEnabledExactlyWhenTheirActionIs(). A new state needs a column at the same position in
// every row.
enum class State { trouble, empty, overview, checklist, sheet, busy };

} // namespace

class MenusTest final : public QObject {
    Q_OBJECT
private slots:
    void menusHoldTheirItemsInOrder();
    void itemsAreEnabledExactlyWhenTheirActionIs();
    void buttonsAreTheItemsActions();
    void shortcutsDoWhatTheirItemsDo();
    void aboutShowsVersionLicenseAndRevealsTheLibrary();
    void fieldCommandsFollowTheFocusedField();
    void disabledItemsAreNotEtchedInTheDark();
};

void MenusTest::menusHoldTheirItemsInOrder() {
    Shell shell;
    shell.open({business()});
    QStringList menus;
    // Menu titles are compared with their & mnemonics, so losing one counts as a change.
    for (QAction* menu : shell.window->menuBar()->actions()) {
        menus << menu->text();
    }
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Go", "&Help"}));
    // Lists a menu's entries by its object name, with "-" for a separator, so that the grouping is
    // compared along with the order.
    const auto texts = [&](const char* menu) {
        QStringList shown;
        for (QAction* a : shell.window->findChild<QMenu*>(QLatin1String(menu))->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return shown;
    };
    QCOMPARE(texts("goMenu"),
             (QStringList{"Overview", "Documents", "Checklist", "Tax packet", "Archive"}));
    QCOMPARE(texts("helpMenu"), (QStringList{"Quillbox Help", "-", "About Quillbox"}));
    // Of the File menu only the first and last entries are tied to a place. The loop below asks
    // that the others exist, in whatever order.
    const QStringList file = texts("fileMenu");
    QCOMPARE(file.first(), QStringLiteral("Add a business…"));
    QCOMPARE(file.last(), QStringLiteral("Quit"));
    for (const char* expected :
         {"Open a starter plan…", "Add files…", "Export tax packet…", "Back up this business…",
          "Restore backup…", "Save upcoming dates for Calendar…", "Check library…",
          "Verify an exported folder…"}) {
        QVERIFY2(file.contains(QString::fromUtf8(expected)), expected);
    }
    QCOMPARE(texts("editMenu"), (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete",
                                             "Select All", "-", "Find"}));

    // The platform's standard keys where it has them (not every platform has
    // one for Quit).
    const QKeySequence quit(QKeySequence::Quit);
    QCOMPARE(item(shell, "quit")->shortcut(),
             quit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : quit);
    QCOMPARE(item(shell, "find")->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(item(shell, "undo")->shortcut(), QKeySequence(QKeySequence::Undo));
    // Redo is fixed to Ctrl+Shift+Z on every platform, not taken from QKeySequence::Redo, whose
    // first choice on Windows is Ctrl+Y.
    QCOMPARE(item(shell, "redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(item(shell, "addBusiness")->shortcut(), QKeySequence(QKeySequence::New));
    QCOMPARE(item(shell, "openPlan")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(item(shell, "help")->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QCOMPARE(item(shell, "addFiles")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    // The digit is the item's place in the Go menu: Archive is fifth there, and
    // shortcutsDoWhatTheirItemsDo() presses 3 for Checklist.
    QCOMPARE(item(shell, "goArchive")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
}

// Puts a fresh window into each state in turn and compares every listed item with its row. For
// example, undo is true only in the fourth column: it is off until a task has been removed. The
// map's keys compare as pointers, which is enough because the rows are only walked through, never
// looked up by name.
void MenusTest::itemsAreEnabledExactlyWhenTheirActionIs() {
    // Columns: trouble, empty library, Overview, Checklist with an undo, sheet open, busy.
    const std::map<const char*, std::array<bool, 6>> table = {
        {"addBusiness", {false, true, true, true, false, false}},
        {"openPlan", {false, true, true, true, false, false}},
        {"addFiles", {false, false, true, false, false, false}},
        {"importBank", {false, false, true, false, false, false}},
        {"exportPacket", {false, false, true, true, false, false}},
        {"backupBusiness", {false, false, true, true, false, false}},
        {"restoreBackup", {false, true, true, true, false, false}},
        {"saveCalendar", {false, false, true, true, false, false}},
        {"checkLibrary", {false, false, true, true, false, false}},
        {"verifyFolder", {false, true, true, true, false, false}},
        {"quit", {true, true, true, true, true, true}},
        {"undo", {false, false, false, true, false, false}},
        {"redo", {false, false, false, false, false, false}},
        {"find", {false, false, true, true, false, false}},
        {"goOverview", {false, false, true, true, false, false}},
        {"goArchive", {false, false, true, true, false, false}},
        {"help", {true, true, true, true, true, true}},
        {"about", {true, true, true, true, true, true}},
    };
    for (const State state : {State::trouble, State::empty, State::overview, State::checklist,
                              State::sheet, State::busy}) {
        Shell shell;
        // Declared outside the switch so that the busy state lasts through the checks below it,
        // and after the Shell so that the hold is released before the desk it refers to is
        // destroyed.
        std::optional<Desk::Hold> hold;
        switch (state) {
        case State::trouble: {
            // A file where the library folder should be: start-up fails.
            QFile blocker(QString::fromStdString(shell.root().string()));
            // Opening for writing creates the file; left empty, it already stands in the way of a
            // folder of that name.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            shell.open();
            QVERIFY(!shell.desk->state().trouble.empty());
            break;
        }
        case State::empty:
            shell.open();
            break;
        case State::overview:
            shell.open({business()});
            break;
        case State::checklist:
            shell.open({business()});
            shell.desk->show(Page::tasks);
            // Undo needs something to bring back, so the business's one task is removed first.
            shell.desk->removeTask(shell.desk->current()->steps.front());
            // The removal may finish only after events have been processed, so this polls until
            // the desk has the removed task on record. Checking the items any earlier could find
            // Undo still off.
            QTRY_VERIFY(shell.desk->state().removed.has_value());
            break;
        case State::sheet:
            shell.open({business()});
            shell.desk->beginTask();
            QVERIFY(shell.desk->state().modal.has_value());
            break;
        case State::busy:
            shell.open({business()});
            // The hold makes the desk busy for as long as it lives; the notify() after it has the
            // menus take in the new state.
            hold.emplace(*shell.desk);
            DeskDoor::notify(*shell.desk);
            break;
        }
        for (const auto& [name, enabled] : table) {
            // The state's position picks the column: State::sheet is 4 and so reads the fifth
            // value of the row.
            const bool expected = enabled[std::size_t(state)];
            // The message gives the item's name and the state's number, since many combinations
            // run through this one line.
            QVERIFY2(item(shell, name)->isEnabled() == expected,
                     qPrintable(QStringLiteral("%1 in state %2").arg(name).arg(int(state))));
        }
        // In the checklist state the text names what would come back: Undo Remove Task “File the
        // annual report”. The removed task is read only in that branch, as the optional is empty
        // in the others.
        QCOMPARE(item(shell, "undo")->text(),
                 state == State::checklist
                     ? QStringLiteral("Undo Remove Task “%1”")
                           .arg(QString::fromStdString(shell.desk->state().removed->title))
                     : QStringLiteral("Undo"));
        // The checked page is the shown one.
        QCOMPARE(item(shell, "goChecklist")->isChecked(), state == State::checklist);
        if (state == State::sheet) {
            shell.desk->dismiss();
        }
    }
}

// Checks that a button and its menu item are one command: they go on and off together, and a click
// on the button arrives as the item's own signal.
void MenusTest::buttonsAreTheItemsActions() {
    Shell shell;
    shell.open();
    auto* add = shell.find<QPushButton>(QStringLiteral("addBusiness"));
    QVERIFY(add->isEnabled());
    {
        // While the desk is busy the button is off with its item.
        Desk::Hold hold(*shell.desk);
        // The hold is already in place here, so the window refreshes as busy. It ends with the
        // block, and the notify() after the block shows the desk as free again.
        DeskDoor::notify(*shell.desk);
        QVERIFY(!add->isEnabled());
        QVERIFY(!item(shell, "addBusiness")->isEnabled());
    }
    DeskDoor::notify(*shell.desk);
    QVERIFY(add->isEnabled());
    int triggered = 0;
    // Counts on the action rather than the button. A count of 0 would mean that the button
    // bypasses the item, and 2 that it is connected twice.
    QObject::connect(item(shell, "addBusiness"), &QAction::triggered, [&] { ++triggered; });
    add->click();
    QCOMPARE(triggered, 1);
    QCOMPARE(shell.desk->state().modal, std::optional<Sheet>(Sheet::firm));
    shell.desk->dismiss();

    // The Restore button asks for a folder once, as its item does.
    shell.find<QPushButton>(QStringLiteral("restoreBackup"))->click();
    // The test platform records each request for a path. One entry means the click was not handled
    // twice, and the folders flag means a folder was asked for, not files.
    QCOMPARE(shell.platform.asked.size(), std::size_t(1));
    QVERIFY(shell.platform.asked[0].folders);

    // The sidebar's "Business settings" items are faces of the same commands.
    Shell selected;
    // A second window, with a business in it: the first has an empty library, where backing up is
    // disabled anyway.
    selected.open({business()});
    auto* backup = selected.window->findChild<QAction*>(QStringLiteral("menuBackup"));
    QVERIFY(backup->isEnabled());
    {
        Desk::Hold hold(*selected.desk);
        DeskDoor::notify(*selected.desk);
        QVERIFY(!backup->isEnabled());
    }
    DeskDoor::notify(*selected.desk);
    backup->trigger();
    // Backup uses the export sheet, so the sheet alone does not identify it; the backup flag
    // checked next does.
    QCOMPARE(selected.desk->state().modal, std::optional<Sheet>(Sheet::exporting));
    QVERIFY(selected.desk->state().backup);
    selected.desk->dismiss();
}

void MenusTest::shortcutsDoWhatTheirItemsDo() {
    {
        Shell shell;
        shell.open({business()});
        // Ctrl+N is New, the standard key that menusHoldTheirItemsInOrder() expects on "Add a
        // business…".
        press(shell, Qt::Key_N);
        QCOMPARE(shell.desk->state().modal, std::optional<Sheet>(Sheet::firm));
        shell.desk->dismiss();
    }
    {
        // Find goes to Documents and puts the cursor into its search field.
        Shell shell;
        shell.open({business()});
        // A search text is set while Overview is shown, so that the empty query below proves Find
        // cleared it on the way to Documents.
        shell.desk->setQuery("rent");
        DeskDoor::notify(*shell.desk);
        press(shell, Qt::Key_F);
        QCOMPARE(shell.desk->state().page, Page::files);
        QCOMPARE(shell.desk->state().query, std::string()); // as a page button does
        auto* search = QApplication::focusWidget();
        QVERIFY(search != nullptr);
        QCOMPARE(search->objectName(), QStringLiteral("search"));
        // Pressed again on Documents it keeps the page and its search text.
        qobject_cast<QLineEdit*>(search)->setText(QStringLiteral("rent"));
        // The focus is moved off the field first, so the second Find has to bring it back by
        // itself.
        shell.find<QPushButton>(QStringLiteral("newEntry"))->setFocus();
        press(shell, Qt::Key_F);
        QCOMPARE(shell.desk->state().query, std::string("rent"));
        QCOMPARE(QApplication::focusWidget(), search);
        // The kept text is selected, so typing replaces it.
        QVERIFY(qobject_cast<QLineEdit*>(search)->hasSelectedText());
    }
    {
        Shell shell;
        shell.open({business()});
        // Third entry of the Go menu, Checklist.
        press(shell, Qt::Key_3);
        QCOMPARE(shell.desk->state().page, Page::tasks);
        press(shell, Qt::Key_F1, Qt::NoModifier);
        auto* help = shell.window->findChild<ui::HelpWindow*>();
        QVERIFY(help != nullptr);
        // Waiting until the window is on screen, as merely finding the object would not show that
        // it opened.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QStringLiteral("Quillbox Help"));
        // The page is filled in with this library's actual folder, not with a fixed example path.
        QVERIFY(
            help->browser()->toPlainText().contains(QString::fromStdString(shell.root().string())));
        // F1 again raises the same window.
        shell.window->activateWindow();
        press(shell, Qt::Key_F1, Qt::NoModifier);
        // Help windows are children of the main window, so a second one would be counted here.
        QCOMPARE(shell.window->findChildren<ui::HelpWindow*>().size(), 1);

        press(shell, Qt::Key_Q);
        // Quitting may take effect only when events are processed, so the window's disappearance
        // is awaited.
        QTRY_VERIFY(!shell.window->isVisible());
    }
}

void MenusTest::aboutShowsVersionLicenseAndRevealsTheLibrary() {
    Shell shell;
    shell.open();
    item(shell, "about")->trigger();
    auto* about = shell.window->findChild<ui::AboutDialog*>();
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->windowTitle(), QStringLiteral("About Quillbox"));
    // Taken from the version header, so a new release needs no change here.
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("version"))->text(),
             QStringLiteral("Version ") + QLatin1String(version));
    QVERIFY(about->findChild<QLabel*>(QStringLiteral("license"))
                ->text()
                .contains(QStringLiteral("GPL-3.0-or-later")));
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("libraryFolder"))->text(),
             QString::fromStdString(shell.root().string()));
    about->findChild<QPushButton*>(QStringLiteral("revealLibrary"))->click();
    // The test platform notes the path and opens no file manager. Comparing the whole list also
    // rules out a second request.
    QCOMPARE(shell.platform.revealed, std::vector<std::filesystem::path>{shell.root()});
}

void MenusTest::fieldCommandsFollowTheFocusedField() {
    Shell shell;
    shell.open({business()});
    shell.desk->show(Page::files);
    auto* search = shell.find<QLineEdit>(QStringLiteral("search"));
    search->setText(QStringLiteral("rent"));
    shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    search->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), search);
    // Starts from no selection, whatever the focus change did to it: Copy must then be off, while
    // Select All is on because there is text.
    search->deselect();
    QVERIFY(!item(shell, "copy")->isEnabled());
    QVERIFY(item(shell, "selectAll")->isEnabled());
    // The items are triggered directly and not by key, so it is the menu command that has to find
    // the focused field.
    item(shell, "selectAll")->trigger();
    QCOMPARE(search->selectedText(), QStringLiteral("rent"));
    QVERIFY(item(shell, "copy")->isEnabled());
    QVERIFY(item(shell, "cut")->isEnabled());
    item(shell, "cut")->trigger();
    QCOMPARE(search->text(), QString());
    // The cut text is now on the clipboard, and the Paste checks that follow depend on it. The
    // steps cannot be reordered.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("rent"));
    QVERIFY(item(shell, "paste")->isEnabled());
    item(shell, "paste")->trigger();
    QCOMPARE(search->text(), QStringLiteral("rent"));
    // Away from the field, none of them acts.
    shell.find<QPushButton>(QStringLiteral("newEntry"))->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() != search);
    // The clipboard still holds "rent", so Paste is off here purely because no text field has the
    // focus.
    for (const char* name : {"cut", "copy", "paste", "delete", "selectAll"}) {
        QVERIFY2(!item(shell, name)->isEnabled(), name);
    }
}

void MenusTest::disabledItemsAreNotEtchedInTheDark() {
    const QPalette original = QApplication::palette();
    // Set before the window is built, so the menu is created and drawn with the dark colours.
    QApplication::setPalette(darkPalette());
    Shell shell;
    shell.open(); // no business: most of File is disabled
    auto* file = shell.window->menuBar()->findChild<QMenu*>(QStringLiteral("fileMenu"));
    QVERIFY(file);
    QVERIFY(!item(shell, "exportPacket")->isEnabled());
    // popup() returns at once, where exec() would wait for a choice; the test goes on once the
    // menu is on screen.
    file->popup(shell.window->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // An etched item has a copy of its text in the light colour under it,
    // which a dark palette keeps nearly white: no such pixel in the menu.
    const QImage image = file->grab().toImage();
    // Taken from the menu's own palette in the Disabled group, the group that greyed items are
    // drawn with.
    const QColor light = file->palette().color(QPalette::Disabled, QPalette::Light);
    int etched = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only an exact match counts, so the antialiased edges of ordinary text do not.
            etched += image.pixelColor(x, y) == light ? 1 : 0;
        }
    }
    // The menu is closed and the palette restored before the comparison, because a failing
    // QCOMPARE returns at once and would leave later tests in the dark palette.
    file->hide();
    QApplication::setPalette(original);
    QCOMPARE(etched, 0);
}

QUILLBOX_UI_TEST(menus, MenusTest)

} // namespace test_menus
#include "test_menus.moc"
