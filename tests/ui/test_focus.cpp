// Keyboard focus: where each sheet starts, the Tab order of sheets and pages
// in reading order, and where focus goes after a row action.

#include "shell_support.h"
#include "ui_test.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace test_focus {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// The object name of the widget with focus in `window`, or of its nearest
// named ancestor. (The window need not be the active one: the offscreen
// platform activates windows at will.)
QString focusName(const QWidget* window) {
    // Qt's focusWidget() names the child last given focus in that window, so it answers even while
    // the window is inactive. It is null if no child has had focus yet, and the loop is then
    // skipped. A control without a name of its own, such as an inner part of a compound control,
    // is reported under the first named parent above it.
    for (QWidget* widget = window->focusWidget(); widget; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty()) {
            return widget->objectName();
        }
    }
    return QStringLiteral("(none)");
}

// Names along the Tab order, from the focus back round to it (at most 40
// presses); a stop repeated by a compound control counts once.
QStringList tabOrder(const QWidget* window) {
    // The starting name is both the first entry and the mark that ends the walk, so some child
    // must already have focus when this is called.
    QStringList names{focusName(window)};
    // If Tab never comes back to the start, for example because a control swallows the key, the
    // walk still ends. The list is then wrong and the caller's comparison fails instead of the
    // test hanging.
    for (int i = 0; i < 40; ++i) {
        // The target is looked up on every pass, because the previous Tab moved the focus to
        // another widget.
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        const QString name = focusName(window);
        // The walk ends the first time the starting name returns, so that name must belong to a
        // single stop that is not repeated elsewhere in the order.
        if (name == names.front()) {
            break;
        }
        // Only neighbours are compared. Two task rows therefore still give toggleTask, editTask,
        // toggleTask, editTask, as the page test expects.
        if (name != names.back()) {
            names << name;
        }
    }
    return names;
}

Step step(std::string title) {
    Step made;
    made.title = std::move(title);
    return made;
}

// Assigning the list replaces whatever steps init() supplied, so the pages show exactly two rows:
// "Pay rent" as task-0 and "File report" as task-1.
Firm seeded() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.steps = {step("Pay rent"), step("File report")};
    return firm;
}

} // namespace

class FocusTest final : public QObject {
    Q_OBJECT
private slots:
    void sheetsStartInTheirFirstField();
    void pagesTabInReadingOrder();
    void rowActionsNeverLeaveFocusOnAnotherTask();
    void anExportReturnsFocusWhereItWas();
};

// Each case opens one sheet and tabs once round it. Since the walk begins at the current focus,
// comparing the whole list checks the starting control and the order together.
void FocusTest::sheetsStartInTheirFirstField() {
    QTemporaryDir files;
    const QString text = files.filePath(QStringLiteral("note.txt"));
    {
        // The inner scope closes the file, which flushes its text to disk before the preview case
        // opens it.
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("A note.\n");
    }
    const struct {
        const char* sheet;
        std::function<void(Desk&)> open;
        QStringList order; // from the focus on opening
    } cases[] = {
        {"firmSheet",
         [](Desk& desk) { desk.newFirm(); },
         {"firmName", "structure", "location", "dismiss", "confirm"}},
        {"recordSheet",
         [](Desk& desk) { desk.beginRecord(false); },
         {"title", "category", "year", "mode-Record", "mode-Income", "mode-Expense", "note",
          "dismiss", "confirm"}},
        {"recordSheet",
         [](Desk& desk) {
             // The same sheet in income mode: amount and posted join the order between the mode
             // buttons and the note.
             desk.beginRecord(false);
             desk.setRecordMode(Mode::income);
             DeskDoor::notify(desk);
         },
         {"title", "category", "year", "mode-Record", "mode-Income", "mode-Expense", "amount",
          "posted", "note", "dismiss", "confirm"}},
        {"taskSheet",
         [](Desk& desk) { desk.beginTask(); },
         {"taskName", "hasDue", "dismiss", "confirm"}},
        {"exportSheet", [](Desk& desk) { desk.openExport(false); }, {"confirm", "dismiss"}},
        {"previewSheet",
         [&text](Desk& desk) {
             // The path and the sheet are both set before the notify, so whoever listens sees them
             // together.
             DeskDoor::state(desk).preview = pathOf(text);
             DeskDoor::state(desk).modal = Sheet::preview;
             DeskDoor::notify(desk);
         },
         {"previewPages", "dismiss"}},
    };
    // A new Shell for each case keeps an open sheet or its focus from reaching the next one.
    for (const auto& c : cases) {
        Shell shell;
        shell.open({seeded()});
        c.open(*shell.desk);
        auto* sheet = shell.find<QDialog>(QString::fromLatin1(c.sheet));
        QVERIFY2(sheet, c.sheet);
        const QStringList order = tabOrder(sheet);
        QVERIFY2(order == c.order, qPrintable(QString::fromLatin1(c.sheet) + QStringLiteral(": ") +
                                              order.join(QStringLiteral(", "))));
    }
}

void FocusTest::pagesTabInReadingOrder() {
    const QStringList sidebar{"firmPicker",     "page-Overview",   "page-Documents",
                              "page-Checklist", "page-Tax packet", "page-Archive",
                              "settingsMenu"};
    // A row on the overview has two stops; on the checklist page it also has removeTask, so that
    // case spells its rows out.
    const QStringList row{"toggleTask", "editTask"};
    const struct {
        Page page;
        QStringList area;
    } cases[] = {
        {Page::home, QStringList{"yearPicker", "importBank", "newEntry", "addFiles", "monthChart",
                                 "showAsTable", "seeAll", "addTask"} +
                         row + row + QStringList{"backupBusiness"}},
        {Page::tasks, QStringList{"addTask", "toggleTask", "editTask", "removeTask", "toggleTask",
                                  "editTask", "removeTask", "undoRemove"}},
    };
    for (const auto& c : cases) {
        Shell shell;
        shell.open({seeded()});
        shell.desk->show(c.page);
        // A removal offers undo, which follows the rows.
        if (c.page == Page::tasks) {
            // The third task is added only to be removed again. The two seeded rows stay, and the
            // page gains the undoRemove stop at its end.
            Step extra = step("Renew licence");
            Firm firm = *shell.desk->current();
            firm.steps.push_back(extra);
            shell.desk->commit(firm);
            shell.desk->removeTask(shell.desk->current()->steps.back());
        }
        // Focus is set after the page has changed for the last time. It makes firmPicker the
        // start, so the expected list is the sidebar followed by the page; the longer one, the
        // overview's, has 20 stops, well within the 40 presses.
        shell.find<QWidget>(QStringLiteral("firmPicker"))->setFocus();
        QCOMPARE(tabOrder(shell.window.get()), sidebar + c.area);
    }
}

// The second Space goes to whatever the first one left in focus, and should reverse it. Had focus
// stayed on the top row after "Pay rent" moved down, the second press would check off "File
// report" and the last check would fail.
void FocusTest::rowActionsNeverLeaveFocusOnAnotherTask() {
    const struct {
        const char* button;
        const char* focus; // where focus is after the first Space
        std::size_t tasks; // tasks left after a second Space
        bool firstDone;    // "Pay rent" checked off after both
    } cases[] = {
        // Removed: focus on the undo offer, whose Space brings the task back.
        {"removeTask", "undoRemove", 2, false},
        // Checked off, the task moves below: focus follows it to its row.
        {"toggleTask", "toggleTask", 2, false},
    };
    for (const auto& c : cases) {
        Shell shell;
        shell.open({seeded()});
        shell.desk->show(Page::tasks);
        auto* first = shell.find<QWidget>(QStringLiteral("checklist"))
                          ->findChild<QWidget*>(QStringLiteral("task-0"));
        auto* button = first->findChild<QToolButton*>(QString::fromLatin1(c.button));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        const QWidget* window = shell.window.get();
        QCOMPARE(focusName(window), QString::fromLatin1(c.focus));
        // Both rows have a button called toggleTask, so its name alone does not tell which task
        // has focus; the row's name does.
        if (QString::fromLatin1(c.focus) == QStringLiteral("toggleTask")) {
            QCOMPARE(window->focusWidget()->parentWidget()->objectName(), QStringLiteral("task-1"));
        }
        QTest::keyClick(window->focusWidget(), Qt::Key_Space);
        QCOMPARE(shell.desk->current()->steps.size(), c.tasks);
        // Read after both presses and searched by title, so the test does not depend on where a
        // task is put back in the list.
        const auto& steps = shell.desk->current()->steps;
        const auto rent = std::find_if(steps.begin(), steps.end(),
                                       [](const Step& each) { return each.title == "Pay rent"; });
        QVERIFY(rent != steps.end());
        QCOMPARE(rent->done, c.firstDone);
        const auto report = std::find_if(steps.begin(), steps.end(), [](const Step& each) {
            return each.title == "File report";
        });
        QVERIFY(!report->done);
    }
}

void FocusTest::anExportReturnsFocusWhereItWas() {
    Shell shell;
    Firm firm = seeded();
    firm.records = {entry("Rent", Category::receipts, nowYear())};
    shell.open({firm});
    shell.desk->show(Page::tax);
    auto* start = shell.find<QPushButton>(QStringLiteral("exportPacket"));
    QVERIFY(start->isVisible() && start->isEnabled());
    start->setFocus();
    // Confirms the starting point; without it, the same check at the end would not show that focus
    // had returned.
    QCOMPARE(focusName(shell.window.get()), QStringLiteral("exportPacket"));
    start->click();
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::exporting));
    QTemporaryDir out;
    // Queued before exportFirm() so that the folder is ready when the export asks where to go.
    shell.platform.answers.push_back({pathOf(out.path())});
    shell.desk->exportFirm();
    // The steps go in order: the banner reports the outcome, wait() lets the job end, the sheet
    // closes, and the remaining events run. Checking focus any earlier could still find it in the
    // sheet.
    QTRY_VERIFY(!shell.desk->state().banner.empty());
    shell.desk->wait();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QApplication::processEvents();
    QCOMPARE(focusName(shell.window.get()), QStringLiteral("exportPacket"));
}

QUILLBOX_UI_TEST(focus, FocusTest)

} // namespace test_focus
#include "test_focus.moc"
