// What assistive tools see of the window and what their actions do: every
// way of changing a control reaches the desk.

#include "model/tables.h"
#include "model/vocabulary.h"
#include "shell_support.h"
#include "ui/strings.h"
#include "ui_test.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace test_accessible {

using namespace quillbox;
using namespace quillbox::test;
using quillbox::ui::qs;

namespace {

// Runs an assistive tool's action on `widget` (checkable buttons list only
// "Toggle", but tools may still send "Press").
void act(QWidget* widget, const QString& action) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A failure here marks the test as failed but returns only from act(), so the calling test
    // carries on with its next line.
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(action);
}

Step step(std::string title, bool done) {
    Step made;
    made.title = std::move(title);
    made.done = done;
    return made;
}

} // namespace

// The tests reach the controls through Qt's accessibility interfaces instead of mouse or keys,
// then compare the desk's state with what the widgets show. Each one opens its own Shell, so no
// page, sheet or business carries over from one test to the next.
class AccessibleTest final : public QObject {
    Q_OBJECT
private slots:
    void windowIsAFrameNamedQuillbox();
    void pageButtonActionsShowThePage();
    void segmentActionsChangeTheTreatment();
    void rowToggleExposesDone();
    void aRowsActionsRunThroughItsItem();
};

void AccessibleTest::windowIsAFrameNamedQuillbox() {
    Shell shell;
    shell.open();
    // The shell is opened without a business, so role and name have to be right on the start
    // screen already.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(shell.window.get());
    QVERIFY(top);
    QCOMPARE(top->role(), QAccessible::Window);
    QCOMPARE(top->text(QAccessible::Name), QStringLiteral("Quillbox"));
    QVERIFY(shell.window->centralWidget());
}

void AccessibleTest::pageButtonActionsShowThePage() {
    // In this order, starting on Overview; the last one unchecks the page
    // already shown, which stays shown and checked.
    const struct {
        Page page;
        const char* title;
    } cases[] = {{Page::files, "Documents"},   {Page::tasks, "Checklist"},
                 {Page::tax, "Tax packet"},    {Page::trash, "Archive"},
                 {Page::home, "Harbor Books"}, {Page::home, "Harbor Books"}};
    // Each kind of action gets a fresh window, so both runs begin on Overview and go through the
    // same changes.
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        Shell shell;
        shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
        for (const auto& c : cases) {
            const QString trace = action + QLatin1Char(' ') + qs(name(c.page));
            act(shell.find<QPushButton>(QStringLiteral("page-") + qs(name(c.page))), action);
            // Polled, because the action may need a turn of the event loop before it reaches the
            // desk.
            QTRY_COMPARE(shell.desk->state().page, c.page);
            // Exactly one button may be checked after each step. Looking at all of them also
            // catches a former page's button that stayed checked.
            for (const Page each : allPages) {
                const auto* button =
                    shell.find<QPushButton>(QStringLiteral("page-") + qs(name(each)));
                QVERIFY2(button->isChecked() == (each == c.page), qPrintable(trace));
            }
            // The search starts at the parent of the page stack, as the header lies beside the
            // pages and not inside them. On Overview the header shows the name of the business
            // rather than of the page.
            const auto* title = shell.find<QWidget>(QStringLiteral("pages"))
                                    ->parentWidget()
                                    ->findChild<QLabel*>(QStringLiteral("headerTitle"));
            QCOMPARE(title->text(), QString::fromUtf8(c.title));
        }
    }
}

void AccessibleTest::segmentActionsChangeTheTreatment() {
    // `amount` tells whether the amount field is to be seen in that mode. Income comes again after
    // the plain record, so the field must reappear as well as vanish.
    const struct {
        Mode mode;
        bool amount;
    } cases[] = {
        {Mode::income, true}, {Mode::expense, true}, {Mode::record, false}, {Mode::income, true}};
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        Shell shell;
        shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
        // The segments are part of the entry sheet, so it has to be open before they can be looked
        // up.
        shell.desk->beginRecord(false);
        auto* sheet = shell.find<QDialog>(QStringLiteral("recordSheet"));
        QVERIFY(sheet);
        for (const auto& c : cases) {
            act(sheet->findChild<QToolButton*>(QStringLiteral("mode-") + qs(token(c.mode))),
                action);
            QTRY_COMPARE(shell.desk->state().rec.mode, c.mode);
            // As with the page buttons, one segment is checked and the others are not, whichever
            // was checked before.
            for (const Mode each : all<Mode>()) {
                const auto* segment =
                    sheet->findChild<QToolButton*>(QStringLiteral("mode-") + qs(token(each)));
                QCOMPARE(segment->isChecked(), each == c.mode);
            }
            // isVisible() is true only if the sheet itself is on screen too, so this also shows
            // that the sheet stayed open after the action.
            QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("amount"))->isVisible(), c.amount);
        }
    }
}

void AccessibleTest::rowToggleExposesDone() {
    Shell shell;
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.steps = {step("Pay rent", false), step("File report", true)};
    shell.open({firm});
    shell.desk->show(Page::tasks);
    // The row is looked up afresh on every call, since a change to the checklist may rebuild its
    // rows and leave an older pointer dangling. A title that is not in the list gives null.
    const auto toggleOf = [&](const char* title) -> QToolButton* {
        for (auto* row :
             shell.find<QWidget>(QStringLiteral("checklist"))->findChildren<QWidget*>()) {
            // Only direct children count: a container further up also has the label somewhere
            // below it, and its first toggle could belong to another row.
            auto* label =
                row->findChild<QLabel*>(QStringLiteral("taskTitle"), Qt::FindDirectChildrenOnly);
            if (label && label->text() == QString::fromUtf8(title)) {
                return row->findChild<QToolButton*>(QStringLiteral("toggleTask"));
            }
        }
        return nullptr;
    };
    const auto done = [&](const char* title) {
        // Reads the state an assistive tool would be told, not the button's own isChecked(). The
        // title must be one of the seeded steps, as the result of the lookup is used unchecked.
        return QAccessible::queryAccessibleInterface(toggleOf(title))->state().checked;
    };
    QVERIFY(!done("Pay rent"));
    QVERIFY(done("File report"));
    act(toggleOf("Pay rent"), QAccessibleActionInterface::toggleAction());
    // Checked without waiting, so the toggle has to reach the business within the action itself.
    // After that the row, looked up again, must report it too.
    QVERIFY(shell.desk->current()->steps[0].done);
    QVERIFY(done("Pay rent"));
}

void AccessibleTest::aRowsActionsRunThroughItsItem() {
    // A long checklist is a list of items; the entries are cards in a list.
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    for (int i = 0; i < 61; ++i) {
        firm.steps.push_back(step("Task " + std::to_string(i), false));
    }
    firm.records = {entry("Rent", Category::receipts, nowYear())};
    // `opens` is the sheet that the named action has to bring up for a row of that list.
    const struct {
        Page page;
        const char* list;
        const char* action;
        Sheet opens;
    } cases[] = {{Page::tasks, "taskList", "Edit", Sheet::task},
                 {Page::files, "records", "Edit", Sheet::record}};
    // A new window for each case, because the sheet opened by the case before is still open at its
    // end.
    for (const auto& c : cases) {
        Shell shell;
        shell.open({firm});
        shell.desk->show(c.page);
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(shell.find<QWidget>(QLatin1String(c.list)));
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QVERIFY(list->childCount() > 0);
        QAccessibleInterface* row = list->child(0);
        QVERIFY(row && row->actionInterface());
        QCOMPARE(row->role(), QAccessible::ListItem);
        // Tools walk the tree in both directions, so the row must be found at the index it was
        // fetched from and must lead back to the very same list interface. The rectangle must not
        // be empty, or a tool could not point at the row.
        QCOMPARE(list->indexOfChild(row), 0);
        QCOMPARE(row->parent(), list);
        QVERIFY(!row->rect().isEmpty());
        row->actionInterface()->doAction(QLatin1String(c.action));
        // The state holds an optional sheet, empty when none is open, hence the wrapped value.
        QTRY_COMPARE(shell.desk->state().modal, std::optional(c.opens));
    }
}

QUILLBOX_UI_TEST(accessible, AccessibleTest)

} // namespace test_accessible
#include "test_accessible.moc"
