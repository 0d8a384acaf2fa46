// The checklist card in both forms: order, dates, the row buttons and the
// undo offer.

#include "desk/desk.h"
#include "model/dates.h"
#include "model/firm.h"
#include "storage/library.h"
#include "ui/task_delegate.h"
#include "ui/task_model.h"
#include "ui/task_panel.h"

#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "list_keys.h"
#include "ui_test.h"

namespace test_tasks_panel {

using namespace quillbox;

namespace {

// Answers each request at once with nothing: an empty list, an empty optional, or no action at
// all. A desk built on it never waits for a person at a dialog.
class FakePlatform final : public Platform {
public:
    std::vector<Path> choose(const Panel&) override { return {}; }
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return {};
    }
    void reveal(const Path&) override {}
};

// Member order matters. The desk takes the platform by reference, so the platform is built before
// it and destroyed after it. The folder comes first, so the library's directory is removed only
// once the desk is gone.
struct Seeded {
    QTemporaryDir folder;
    FakePlatform platform;
    Desk desk{platform};
    // The firm is saved to disk first and the desk then starts on the same root. Tests therefore
    // see a stored library, not the object they passed in, and must read steps and ids back
    // through desk.firms().
    explicit Seeded(const Firm& firm) {
        const auto root = std::filesystem::path(folder.path().toStdString()) / "Quillbox";
        Library::init(root).save({Library::parts({firm})});
        desk.start(root);
    }
};

// The result is dereferenced unchecked, so callers must pass a date that exists. The hour defaults
// to 9, which keeps the instant well inside its day.
Instant day(std::int64_t year, int month, int date, int hour = 9) {
    dates::Civil civil;
    civil.year = year;
    civil.month = month;
    civil.day = date;
    civil.hour = hour;
    return *dates::instant(civil);
}

// An empty due makes an undated task; callers pass std::nullopt or {} for the same thing.
Step task(std::string title, std::optional<Instant> due, bool done = false) {
    Step step;
    step.title = std::move(title);
    step.due = due;
    step.done = done;
    return step;
}

// The steps replace whatever the new firm had and keep the order given. The ordering tests rely on
// this, because they compare stored order with shown order.
Firm business(std::vector<Step> steps) {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.steps = std::move(steps);
    return firm;
}

// The visible rows of a panel, top to bottom: title, and due text when shown.
QStringList rows(const ui::TaskPanel& panel) {
    QStringList shown;
    // Row widgets are looked up by name from task-0 upwards, and the first number without a widget
    // ends the walk. With task-1 hidden and no task-3, the result holds the texts of task-0 and
    // task-2.
    for (int i = 0;; ++i) {
        auto* row = panel.findChild<QWidget*>(QStringLiteral("task-%1").arg(i));
        if (!row) {
            break;
        }
        // A hidden row is skipped and does not end the walk. isHidden reads the widget's own flag,
        // so it works on a panel that was never shown; isVisible would be false for all its rows.
        if (row->isHidden()) {
            continue;
        }
        QString text = row->findChild<QLabel*>(QStringLiteral("taskTitle"))->text();
        auto* due = row->findChild<QLabel*>(QStringLiteral("taskDue"));
        if (!due->isHidden()) {
            text += QStringLiteral(" | ") + due->text();
        }
        shown << text;
    }
    return shown;
}

} // namespace

// Every test builds its own Seeded desk and its own panels, so nothing carries over from one slot
// to the next. The panel's second argument selects the form: true for the short card, false for
// the full checklist.
class TasksPanelTest final : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowTheDisplayOrder();
    void shortCardShowsFiveOpenTasks();
    void overdueDatesAreOrange();
    void dueColourHoldsOverRefreshes();
    void removeOffersUndoAndSeeAllKeepsIt();
    void emptyAndCalendarSection();
    void longChecklistIsAConsistentModel();
    void longChecklistKeysAndButtons();
    void aLongTitleEndsInAnEllipsisWithTheWholeAsTooltip();
};

// The stored order is deliberately mixed. Open dated tasks come first by date, then the undated
// one, then the done one, although its January date is the earliest. The two March tasks share a
// date and keep their stored order. The card drops the done task.
void TasksPanelTest::rowsFollowTheDisplayOrder() {
    Seeded seeded(business({task("May filing", day(2025, 5, 1)), task("Undated", std::nullopt),
                            task("March filing", day(2025, 3, 1)),
                            task("January filing", day(2025, 1, 1), true),
                            task("Also March", day(2025, 3, 1))}));
    ui::TaskPanel full(seeded.desk, false);
    QCOMPARE_EQ(rows(full), (QStringList{"March filing | March 1, 2025",
                                         "Also March | March 1, 2025", "May filing | May 1, 2025",
                                         "Undated", "January filing | January 1, 2025"}));
    ui::TaskPanel card(seeded.desk, true);
    QCOMPARE_EQ(rows(card),
                (QStringList{"March filing | March 1, 2025", "Also March | March 1, 2025",
                             "May filing | May 1, 2025", "Undated"}));
    // The sort works on a copy.
    QCOMPARE_EQ(seeded.desk.firms()[0].steps[0].title, std::string("May filing"));
}

void TasksPanelTest::shortCardShowsFiveOpenTasks() {
    std::vector<Step> steps;
    for (int i = 1; i <= 7; ++i) {
        // The month is 8 - i, so Task 1 is due in July and Task 7 in January. Stored order is the
        // reverse of due order, which shows that the card sorts before it cuts the list to five.
        steps.push_back(task("Task " + std::to_string(i), day(2025, 8 - i, 1)));
    }
    Seeded seeded(business(steps));
    ui::TaskPanel card(seeded.desk, true);
    QCOMPARE_EQ(rows(card).size(), 5);
    // The space after the 7 is the one before the " | " that rows() puts between title and date.
    QVERIFY(rows(card).front().startsWith(QStringLiteral("Task 7 ")));
    // The card has no remove button at all, not merely a hidden one, since findChild would find a
    // hidden one too.
    QVERIFY(!card.findChild<QToolButton*>(QStringLiteral("removeTask")));
    QCOMPARE_EQ(card.findChild<QLabel*>(QStringLiteral("taskPanelTitle"))->text(),
                QStringLiteral("Up next"));
    ui::TaskPanel full(seeded.desk, false);
    QCOMPARE_EQ(rows(full).size(), 7);
    QCOMPARE_EQ(full.findChild<QLabel*>(QStringLiteral("taskPanelTitle"))->text(),
                QStringLiteral("Business tasks"));
}

// Orange needs two things at once: a due day before today and a task that is still open. The three
// cases are an open task from yesterday, an open one due today, and a done one from yesterday.
void TasksPanelTest::overdueDatesAreOrange() {
    const Instant now = dates::now();
    const Instant today = *dates::startOfDay(now);
    // Instants count seconds, so this is an hour before today began. It falls on yesterday
    // whatever the time of the run.
    const Instant yesterday = today - 3600;
    // One minute into today. For nearly the whole day this moment has already passed, yet the row
    // must not be orange: the day decides, not the time.
    Step repeating = task("Yearly", today + 60);
    repeating.repeatYearly = true;
    Seeded seeded(
        business({task("Late", yesterday), repeating, task("Done late", yesterday, true)}));
    ui::TaskPanel full(seeded.desk, false);
    const struct {
        const char* title;
        bool orange;
        bool repeat;
        const char* toggle;
    } cases[] = {
        {"Late", true, false, "Toggle Late"},
        {"Yearly", false, true, "Toggle Yearly"},
        {"Done late", false, false, "Toggle Done late"},
    };
    // The table follows display order: yesterday's open task, then today's, then the done one
    // last. Index i therefore serves both the case and the row's name.
    for (int i = 0; i < 3; ++i) {
        auto* row = full.findChild<QWidget*>(QStringLiteral("task-%1").arg(i));
        QCOMPARE_EQ(row->findChild<QLabel*>(QStringLiteral("taskTitle"))->text(),
                    QString::fromUtf8(cases[i].title));
        auto* due = row->findChild<QLabel*>(QStringLiteral("taskDue"));
        QCOMPARE_EQ(due->palette().color(QPalette::WindowText) == ui::overdueColour(),
                    cases[i].orange);
        auto* repeat = row->findChild<QLabel*>(QStringLiteral("taskRepeat"));
        QCOMPARE_EQ(!repeat->isHidden(), cases[i].repeat);
        // The tooltip is checked on all three rows, so it must be set even where the repeat mark
        // is hidden.
        QCOMPARE_EQ(repeat->toolTip(), QStringLiteral("Reappears next year when checked off"));
        QCOMPARE_EQ(row->findChild<QToolButton*>(QStringLiteral("toggleTask"))->accessibleName(),
                    QString::fromUtf8(cases[i].toggle));
        QCOMPARE_EQ(row->findChild<QLabel*>(QStringLiteral("taskTitle"))->font().strikeOut(),
                    i == 2);
    }
}

// Refreshing must give the same colour however often it runs. A colour worked out from the label's
// own previous colour would drift a little each time, and fifty refreshes would make that visible.
void TasksPanelTest::dueColourHoldsOverRefreshes() {
    // Forty days ahead, so the date is not overdue and gets the ordinary due colour instead of
    // orange.
    Seeded seeded(business({task("Later", dates::now() + 40 * 86400)}));
    ui::TaskPanel full(seeded.desk, false);
    const auto colour = [&full] {
        return full.findChild<QLabel*>(QStringLiteral("taskDue"))
            ->palette()
            .color(QPalette::WindowText);
    };
    full.refresh();
    const QColor once = colour();
    for (int i = 1; i < 50; ++i) {
        full.refresh();
    }
    QCOMPARE_EQ(colour(), once);
    // A stable colour could still be wrong, so it must also differ from the background, where it
    // would vanish, and from the full-strength text colour.
    QCOMPARE_NE(once, full.palette().color(QPalette::Window));
    QCOMPARE_NE(once, full.palette().color(QPalette::WindowText));
}

void TasksPanelTest::removeOffersUndoAndSeeAllKeepsIt() {
    Seeded seeded(business({task("File R&D report", day(2025, 3, 1)), task("Pay rent", {})}));
    // The page is set directly to a known start that is not the tasks page; otherwise the later
    // check after "see all" could pass without any move.
    DeskDoor::state(seeded.desk).page = Page::home;
    ui::TaskPanel card(seeded.desk, true);
    ui::TaskPanel full(seeded.desk, false);
    // Both panels must follow the desk, so its change signal is wired to their refresh. Without
    // these connections they would still show the old rows after a removal.
    connect(&seeded.desk, &Desk::changed, &card, &ui::TaskPanel::refresh);
    connect(&seeded.desk, &Desk::changed, &full, &ui::TaskPanel::refresh);
    // The button is fetched once and used through removal, page change and undo, so refresh has to
    // show and hide this same widget and not replace it.
    auto* undo = full.findChild<QPushButton*>(QStringLiteral("undoRemove"));
    QVERIFY(undo->isHidden());
    auto* first = full.findChild<QWidget*>(QStringLiteral("task-0"));
    QCOMPARE_EQ(first->findChild<QToolButton*>(QStringLiteral("removeTask"))->accessibleName(),
                QString::fromUtf8("Remove task “File R&D report”"));
    first->findChild<QToolButton*>(QStringLiteral("removeTask"))->click();
    QCOMPARE_EQ(rows(full), QStringList{"Pay rent"});
    QVERIFY(!undo->isHidden());
    // Shown as plain text: the ampersand is doubled so that it is no mnemonic.
    QCOMPARE_EQ(undo->text(), QStringLiteral("Undo removal of File R&&D report"));

    card.findChild<QPushButton*>(QStringLiteral("seeAll"))->click();
    QCOMPARE_EQ(seeded.desk.state().page, Page::tasks);
    // Changing page must keep the removed task, or the undo offer would have nothing to put back.
    QVERIFY(seeded.desk.state().removed.has_value());
    undo->click();
    QVERIFY(undo->isHidden());
    QCOMPARE_EQ(rows(full), (QStringList{"File R&D report | March 1, 2025", "Pay rent"}));

    // After the undo, task-1 is "Pay rent" in the shown order and also steps[1] in the stored
    // order, so the click and the check below concern the same task.
    full.findChild<QWidget*>(QStringLiteral("task-1"))
        ->findChild<QToolButton*>(QStringLiteral("toggleTask"))
        ->click();
    // The undone removal put the task back where it was, before "Pay rent".
    QVERIFY(seeded.desk.firms()[0].steps[1].done);
    QCOMPARE_EQ(rows(card), QStringList{"File R&D report | March 1, 2025"});
}

// The card counts open tasks only, while the full panel counts done ones too. "All done" is thus
// empty in the first and not in the second. The calendar section needs a task that is both open
// and dated.
void TasksPanelTest::emptyAndCalendarSection() {
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool cardEmpty;
        bool fullEmpty;
        bool calendar;
    } cases[] = {
        {"no tasks", {}, true, true, false},
        {"all done", {task("Done", day(2025, 1, 1), true)}, true, false, false},
        {"open undated", {task("Open", {})}, false, false, false},
        {"open dated", {task("Open", day(2025, 1, 1))}, false, false, true},
    };
    for (const auto& c : cases) {
        Seeded seeded(business(c.steps));
        ui::TaskPanel card(seeded.desk, true);
        ui::TaskPanel full(seeded.desk, false);
        auto* cardEmpty = card.findChild<QLabel*>(QStringLiteral("emptyTasks"));
        QCOMPARE_EQ(
            cardEmpty->text(),
            QStringLiteral("No outstanding tasks. Check for new deadlines when things change."));
        QCOMPARE_EQ(!cardEmpty->isHidden(), c.cardEmpty);
        QCOMPARE_EQ(!full.findChild<QLabel*>(QStringLiteral("emptyTasks"))->isHidden(),
                    c.fullEmpty);
        auto* save = full.findChild<QPushButton*>(QStringLiteral("saveCalendar"));
        QCOMPARE_EQ(save->text(), QStringLiteral("Save upcoming dates for Calendar…"));
        // The section is hidden through the button's parent, so the button's own flag would say
        // nothing here.
        QCOMPARE_EQ(!save->parentWidget()->isHidden(), c.calendar);
        QVERIFY(!card.findChild<QPushButton*>(QStringLiteral("saveCalendar")));
    }
}

// With this many tasks the full panel shows a list view over a model in place of row widgets, so
// rows() finds nothing. The test then changes the tasks under the model and shrinks the list until
// the widgets return.
void TasksPanelTest::longChecklistIsAConsistentModel() {
    std::vector<Step> steps;
    for (int i = 0; i < 80; ++i) {
        // Every fourth task is undated and every fifth is done. January would need i to be a
        // multiple of 12, which is also a multiple of 4 and so undated. The earliest date is
        // therefore February, with tasks 1, 13, 25 and so on.
        steps.push_back(task("Task " + std::to_string(i),
                             i % 4 ? std::optional(day(2025, 1 + i % 12, 1)) : std::nullopt,
                             i % 5 == 0));
    }
    Seeded seeded(business(steps));
    ui::TaskPanel full(seeded.desk, false);
    connect(&seeded.desk, &Desk::changed, &full, &ui::TaskPanel::refresh);
    auto* list = full.findChild<QListView*>(QStringLiteral("taskList"));
    // The tester listens to the model's signals from here on and reports a broken rule as a test
    // failure. It has to exist before the tasks change below, since those changes are what it
    // watches.
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!list->isHidden());
    QVERIFY(rows(full).isEmpty());
    QCOMPARE_EQ(list->model()->rowCount(), 80);
    const QModelIndex first = list->model()->index(0, 0);
    QCOMPARE_EQ(first.data(ui::TaskModel::TitleRole).toString(), QStringLiteral("Task 1"));
    QCOMPARE_EQ(first.data(ui::TaskModel::DueRole).toString(), QStringLiteral("February 1, 2025"));
    // Task 1 becomes done and sinks below the open tasks. The next open one due in February is
    // Task 13, which now leads.
    seeded.desk.toggleTask(seeded.desk.firms()[0].steps[1].id);
    QCOMPARE_EQ(list->model()->index(0, 0).data(ui::TaskModel::TitleRole).toString(),
                QStringLiteral("Task 13"));
    Firm fewer = seeded.desk.firms()[0];
    // Ten tasks are few enough for row widgets again, so the list hides and rows() finds them all.
    // The notification after the commit makes the panel refresh.
    fewer.steps.resize(10);
    seeded.desk.commit(fewer);
    DeskDoor::notify(seeded.desk);
    QVERIFY(list->isHidden());
    QCOMPARE_EQ(rows(full).size(), 10);
}

// The long list's rows: the menu key offers the row's buttons, Return checks
// the task off, a menu item and a painted button run their own action.
void TasksPanelTest::longChecklistKeysAndButtons() {
    std::vector<Step> steps;
    for (int i = 0; i < 70; ++i) {
        steps.push_back(task("Task " + std::to_string(i), std::nullopt));
    }
    // No task has a date, so display order is stored order and this title stands in row 0.
    steps[0].title = "File R&D report";
    Seeded seeded(business(steps));
    ui::TaskPanel full(seeded.desk, false);
    connect(&seeded.desk, &Desk::changed, &full, &ui::TaskPanel::refresh);
    // Keys, mouse clicks and visualRect need a window that is really shown and laid out, so the
    // test waits until it is exposed.
    full.show();
    QVERIFY(QTest::qWaitForWindowExposed(&full));
    auto* list = full.findChild<QListView*>(QStringLiteral("taskList"));
    QVERIFY(!list->isHidden());
    list->setFocus();
    // Makes the row current as well as returning its index, because the key presses act on the
    // current row.
    const auto at = [&](int row) {
        const QModelIndex index = list->model()->index(row, 0);
        list->setCurrentIndex(index);
        return index;
    };
    // Searches the desk afresh at each call. An iterator kept from an earlier call might not
    // survive a change to the steps.
    const auto titled = [&](const char* title) {
        return std::find_if(seeded.desk.firms()[0].steps.begin(),
                            seeded.desk.firms()[0].steps.end(),
                            [&](const Step& s) { return s.title == title; });
    };

    at(0);
    QCOMPARE_EQ(list->model()->index(0, 0).data(ui::TaskModel::TitleRole).toString(),
                QStringLiteral("File R&D report"));
    // The title's ampersand is no mnemonic.
    QCOMPARE_EQ(menuAfter(list, Qt::Key_Menu, Qt::NoModifier),
                (QStringList{"Toggle File R&&D report", "Edit", "Remove task"}));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(titled("File R&D report")->done);

    // The finished task has moved to the end, so row 0 now holds another one. Its title is noted
    // before the removal in order to look for it afterwards.
    at(0);
    const QString second = list->model()->index(0, 0).data(ui::TaskModel::TitleRole).toString();
    // The last argument picks the menu entry by position: 2 is "Remove task" in the list compared
    // above. One of the 70 tasks goes and 69 remain.
    menuAfter(list, Qt::Key_Menu, Qt::NoModifier, 2);
    QTRY_COMPARE_EQ(seeded.desk.firms()[0].steps.size(), std::size_t(69));
    QVERIFY(titled(second.toStdString().c_str()) == seeded.desk.firms()[0].steps.end());

    const QModelIndex row = at(0);
    auto* delegate = qobject_cast<ui::TaskDelegate*>(list->itemDelegate());
    // The row's buttons are painted by the delegate and are not widgets. Their rectangles come
    // from the delegate, and the click goes to the viewport at the centre of the edit one.
    const auto buttons = delegate->buttons(list->visualRect(row), row);
    const auto edit = std::find_if(buttons.begin(), buttons.end(), [](const auto& button) {
        return button.action == ui::TaskAction::edit;
    });
    QVERIFY(edit != buttons.end());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, edit->rect.center());
    QTRY_VERIFY(seeded.desk.state().modal == Sheet::task);
    QCOMPARE_EQ(QString::fromStdString(seeded.desk.state().task.title),
                row.data(ui::TaskModel::TitleRole).toString());
}

void TasksPanelTest::aLongTitleEndsInAnEllipsisWithTheWholeAsTooltip() {
    std::vector<Step> steps;
    for (int i = 0; i < 70; ++i) {
        steps.push_back(task("Task " + std::to_string(i), std::nullopt));
    }
    const std::string whole = "Send the signed engagement letter and the prior year's return, "
                              "both pages, to the new preparer before the first meeting";
    steps[0].title = whole;
    Seeded seeded(business(steps));
    ui::TaskPanel full(seeded.desk, false);
    // The width is fixed so that the long title cannot fit its row while "Task 1" does. The two
    // checks at the end depend on that difference.
    full.resize(500, 600);
    full.show();
    QVERIFY(QTest::qWaitForWindowExposed(&full));
    auto* list = full.findChild<QListView*>(QStringLiteral("taskList"));
    auto* delegate = qobject_cast<ui::TaskDelegate*>(list->itemDelegate());
    // The tooltip the row gives, or nothing when it offers none.
    const auto tipAt = [&](int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(index);
        option.font = list->font();
        const QPoint at = option.rect.center();
        // The help event is built by hand and given straight to the delegate, so no hovering or
        // delay is involved. QToolTip::text() is read only when the delegate says it handled the
        // event; otherwise an older tip could be taken for this row's.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        return delegate->helpEvent(&help, list, option, index) ? QToolTip::text() : QString();
    };
    list->viewport()->repaint();
    QCOMPARE(tipAt(0), QString::fromStdString(whole));
    QCOMPARE(tipAt(1), QString()); // a title that fits has none
}

QUILLBOX_UI_TEST(tasks_panel, TasksPanelTest)

} // namespace test_tasks_panel
#include "test_tasks_panel.moc"
