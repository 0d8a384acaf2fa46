/*
 * Builds a card of tasks in a short or a full form and keeps it matched to the desk's current
 * business. What depends on the tasks is set by one refresh, which orders them, picks row widgets
 * or, for a long full checklist, a single list view, and fills it. Row widgets are reused, so each
 * holds a copy of the task it shows now, and its buttons act on that copy. User actions go to the
 * desk; the panel changes no task itself. When a refresh takes a task away from a focused row, the
 * focus is moved after it.
 */
#include "ui/task_panel.h"

#include "desk/desk.h"
#include "model/dates.h"
#include "ui/access.h"
#include "ui/action_list.h"
#include "ui/colours.h"
#include "ui/follow.h"
#include "ui/icons.h"
#include "ui/strings.h"
#include "ui/task_delegate.h"
#include "ui/task_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace quillbox::ui {

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    followPalette(line, [line] {
        QPalette palette = line->palette();
        // Read from the application's palette, since the line's own palette holds the faint colour
        // set last time and would not follow a change of theme.
        QColor faint = QApplication::palette(line).color(QPalette::WindowText);
        faint.setAlphaF(0.14f);
        palette.setColor(QPalette::WindowText, faint);
        line->setPalette(palette);
    });
    return line;
}

QFont headline(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

// One task row as widgets; the panel keeps a pool and updates rows in place,
// so a focused button survives a refresh.
class TaskRow final : public QWidget {
public:
    // `full` adds the remove button; in the short form `remove` stays null, and each use of it
    // tests for that.
    TaskRow(bool full, QWidget* parent)
        : QWidget(parent) {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(divider(this));
        auto* line = new QHBoxLayout;
        toggle = new QToolButton(this);
        toggle->setObjectName(QStringLiteral("toggleTask"));
        toggle->setAutoRaise(true);
        toggle->setIconSize(QSize(20, 20));
        toggle->setFocusPolicy(Qt::StrongFocus);
        // Done is the checked state, which assistive tools read out.
        toggle->setCheckable(true);
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("taskTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        due = new QLabel(this);
        due->setObjectName(QStringLiteral("taskDue"));
        due->setTextFormat(Qt::PlainText);
        followPalette(due, [this] { colourDue(); });
        repeat = new QLabel(this);
        repeat->setObjectName(QStringLiteral("taskRepeat"));
        followPalette(repeat, [this] { repeat->setPixmap(icon("repeat").pixmap(16, 16)); });
        repeat->setToolTip(
            QCoreApplication::translate("TaskPanel", "Reappears next year when checked off"));
        repeat->setAccessibleName(
            QCoreApplication::translate("TaskPanel", "Reappears next year when checked off"));
        edit = new QPushButton(QCoreApplication::translate("TaskPanel", "Edit"), this);
        edit->setObjectName(QStringLiteral("editTask"));
        line->addWidget(toggle);
        line->addWidget(title, 1);
        line->addWidget(due);
        line->addWidget(repeat);
        line->addWidget(edit);
        if (full) {
            remove = new QToolButton(this);
            remove->setObjectName(QStringLiteral("removeTask"));
            remove->setAutoRaise(true);
            remove->setIcon(icon("minus.circle"));
            remove->setIconSize(QSize(18, 18));
            remove->setToolTip(QCoreApplication::translate("TaskPanel", "Remove task"));
            remove->setAccessibleName(QCoreApplication::translate("TaskPanel", "Remove task"));
            line->addWidget(remove);
        }
        stack->addLayout(line);
        // The round buttons show focus as an accent ring and stay flat when
        // checked (done shows in the icon).
        const QColor ring = accent();
        // %1 to %3 carry the accent's red, green and blue for the hover tint, %4 its #rrggbb name
        // for the border. The border is 2 pixels wide in each state and only changes colour, so
        // focus does not shift the icon.
        const QString flat =
            QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 8px; "
                           "padding: 1px; background: transparent; outline: none; }"
                           "QToolButton:hover { background: rgba(%1, %2, %3, 0.10); }"
                           "QToolButton:focus { border-color: %4; }")
                .arg(ring.red())
                .arg(ring.green())
                .arg(ring.blue())
                .arg(ring.name());
        toggle->setStyleSheet(flat);
        if (remove) {
            remove->setStyleSheet(flat);
        }
    }

    // Fills the row from `task`, also switching off what the row's previous task had switched on,
    // since rows are reused. It hides QWidget::show() by name, so the row is made visible through
    // setVisible().
    void show(const Step& task, Instant now) {
        step = task;
        toggle->setIcon(icon(task.done ? "checkmark.circle.fill" : "circle"));
        if (toggle->isChecked() != task.done) {
            // setChecked() emits toggled(), which would otherwise look like the user's own change.
            const QSignalBlocker block(toggle);
            toggle->setChecked(task.done);
        }
        toggle->setAccessibleName(
            QCoreApplication::translate("TaskPanel", "Toggle %1").arg(qs(task.title)));
        toggle->setToolTip(
            QCoreApplication::translate("TaskPanel", "Toggle %1").arg(qs(task.title)));
        title->setText(qs(task.title));
        // The row's buttons are named with the row they act on.
        edit->setAccessibleName(rowActionName(edit->text(), qs(task.title)));
        if (remove) {
            remove->setAccessibleName(rowActionName(remove->toolTip(), qs(task.title)));
        }
        QFont font = title->font();
        font.setStrikeOut(task.done);
        title->setFont(font);
        due->setVisible(task.due.has_value());
        if (task.due) {
            due->setText(dueText(*task.due));
            due->setProperty("overdue", overdue(task, now));
            colourDue();
        }
        repeat->setVisible(task.repeatYearly);
        setVisible(true);
    }

    // The row's buttons in reading order (remove only in the full list).
    std::vector<QWidget*> buttons() const {
        // follow() finds the same button in another row by its position here: 0 toggle, 1 edit, 2
        // remove.
        std::vector<QWidget*> all{toggle, edit};
        if (remove) {
            all.push_back(remove);
        }
        return all;
    }

    // Derived from the application's palette each time: the label's own
    // palette already holds the colour of the last refresh.
    void colourDue() {
        const QPalette base = QApplication::palette(due);
        QPalette palette = base;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText,
                             due->property("overdue").toBool() ? overdueColour()
                                                               : secondaryColour(base, group));
        }
        due->setPalette(palette);
    }

    // The task shown last, kept while the row is hidden; refresh() compares its id to see whether
    // a focused row has passed to another task.
    Step step;
    QToolButton* toggle = nullptr;
    QLabel* title = nullptr;
    QLabel* due = nullptr;
    QLabel* repeat = nullptr;
    QPushButton* edit = nullptr;
    QToolButton* remove = nullptr;
};

} // namespace

// The panel's widgets, which belong to their Qt parents and are not deleted from here. A null
// pointer means that this form lacks the part: `seeAll` exists only in the short form, `list`,
// `model`, `delegate` and `calendar` only in the full one.
struct TaskPanel::Parts {
    QLabel* title = nullptr;
    QPushButton* seeAll = nullptr;
    QPushButton* add = nullptr;
    QLabel* empty = nullptr;
    QWidget* rows = nullptr;
    QVBoxLayout* rowStack = nullptr;
    // Rows in display order from the top; the pool grows and never shrinks, so an index into it
    // stays valid through a refresh.
    std::vector<TaskRow*> pool;
    ActionList* list = nullptr;
    TaskModel* model = nullptr;
    TaskDelegate* delegate = nullptr;
    QWidget* calendar = nullptr;
    QPushButton* undo = nullptr;
};

TaskPanel::TaskPanel(Desk& desk, bool shortForm, QWidget* parent)
    : Card(parent)
    , desk_(desk)
    , short_(shortForm)
    , parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    setObjectName(shortForm ? QStringLiteral("upNext") : QStringLiteral("checklist"));
    auto* header = new QHBoxLayout;
    p.title = new QLabel(shortForm ? QCoreApplication::translate("TaskPanel", "Up next")
                                   : QCoreApplication::translate("TaskPanel", "Business tasks"),
                         this);
    p.title->setObjectName(QStringLiteral("taskPanelTitle"));
    p.title->setFont(headline(font()));
    header->addWidget(p.title);
    header->addStretch(1);
    if (shortForm) {
        p.seeAll = new QPushButton(QCoreApplication::translate("TaskPanel", "See all"), this);
        p.seeAll->setObjectName(QStringLiteral("seeAll"));
        header->addWidget(p.seeAll);
        connect(p.seeAll, &QPushButton::clicked, this, [this] { desk_.seeAllTasks(); });
    }
    p.add = new QPushButton(QCoreApplication::translate("TaskPanel", "Add task"), this);
    p.add->setObjectName(QStringLiteral("addTask"));
    header->addWidget(p.add);
    connect(p.add, &QPushButton::clicked, this, [this] { desk_.beginTask(); });
    body()->addLayout(header);

    p.empty = new QLabel(
        QCoreApplication::translate(
            "TaskPanel", "No outstanding tasks. Check for new deadlines when things change."),
        this);
    p.empty->setObjectName(QStringLiteral("emptyTasks"));
    p.empty->setWordWrap(true);
    makeSecondary(p.empty);
    body()->addWidget(p.empty);

    p.rows = new QWidget(this);
    p.rowStack = new QVBoxLayout(p.rows);
    p.rowStack->setContentsMargins(0, 0, 0, 0);
    p.rowStack->setSpacing(12);
    body()->addWidget(p.rows);

    if (!shortForm) {
        p.list = new ActionList(QStringLiteral("taskMenu"), this);
        p.list->setObjectName(QStringLiteral("taskList"));
        p.list->setAccessibleName(QCoreApplication::translate("TaskPanel", "Business tasks"));
        p.model = new TaskModel(p.list);
        p.delegate = new TaskDelegate(p.list);
        p.list->setModel(p.model);
        p.list->setItemDelegate(p.delegate);
        // Holds because TaskDelegate gives every row the same height; it lets the view measure one
        // row instead of all.
        p.list->setUniformItemSizes(true);
        p.list->setFrameShape(QFrame::NoFrame);
        p.list->setSelectionMode(QAbstractItemView::NoSelection);
        p.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The page scrolls as a whole; the list is as tall as its rows.
        p.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        p.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette clear = p.list->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        p.list->setPalette(clear);
        p.list->hide();
        body()->addWidget(p.list);
        // Shared by the painted buttons and the action menu. An index that no longer names a task
        // gives null, and nothing happens.
        const auto act = [this](TaskAction action, const QModelIndex& index) {
            const Step* task = parts_->model->step(index);
            if (!task) {
                return;
            }
            // The closure takes a copy of the task, since the pointer leads into the model's
            // vector, which the next set() replaces.
            parts_->list->later([this, action, copy = *task] {
                switch (action) {
                case TaskAction::toggle:
                    desk_.toggleTask(copy.id);
                    break;
                case TaskAction::edit:
                    desk_.editTask(copy);
                    break;
                case TaskAction::remove:
                    desk_.removeTask(copy);
                    break;
                }
            });
        };
        // Return checks the task off; the context menu offers the row's buttons.
        p.list->actions = [act](const QModelIndex& index) {
            // The actions may run after the model has changed. A persistent index survives an
            // update with the same rows and turns invalid on a reset, which makes act() do nothing
            // rather than hit another task.
            const QPersistentModelIndex row(index);
            // The title is plain text: an ampersand is no mnemonic.
            QString title = index.data(TaskModel::TitleRole).toString();
            title.replace(QLatin1Char('&'), QStringLiteral("&&"));
            return std::vector<ActionList::Action>{
                {QCoreApplication::translate("TaskPanel", "Toggle %1").arg(title),
                 [act, row] { act(TaskAction::toggle, row); }},
                {QCoreApplication::translate("TaskPanel", "Edit"),
                 [act, row] { act(TaskAction::edit, row); }},
                {QCoreApplication::translate("TaskPanel", "Remove task"),
                 [act, row] { act(TaskAction::remove, row); }},
            };
        };
        connect(p.delegate, &TaskDelegate::triggered, this, act);

        p.calendar = new QWidget(this);
        auto* section = new QVBoxLayout(p.calendar);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(12);
        section->addWidget(divider(p.calendar));
        auto* save = new QPushButton(
            QCoreApplication::translate("TaskPanel", "Save upcoming dates for Calendar…"),
            p.calendar);
        save->setObjectName(QStringLiteral("saveCalendar"));
        auto* saveRow = new QHBoxLayout;
        saveRow->addWidget(save);
        saveRow->addStretch(1);
        section->addLayout(saveRow);
        body()->addWidget(p.calendar);
        connect(save, &QPushButton::clicked, this, [this] { desk_.saveCalendar(); });
    }

    p.undo = new QPushButton(this);
    p.undo->setObjectName(QStringLiteral("undoRemove"));
    auto* undoRow = new QHBoxLayout;
    undoRow->addWidget(p.undo);
    undoRow->addStretch(1);
    body()->addLayout(undoRow);
    connect(p.undo, &QPushButton::clicked, this, [this] { desk_.undoRemove(); });
    // Last, because refresh() uses the parts made above without asking whether they exist yet.
    refresh();
}

// Defined here because the unique_ptr needs the whole of Parts to delete it.
TaskPanel::~TaskPanel() = default;

// Runs in a fixed order: choose the tasks, note the focused button, update the rows, then move the
// focus. Noting it later would be too late, since show() overwrites a row's task and hiding a row
// takes its focus away.
void TaskPanel::refresh() {
    Parts& p = *parts_;
    const Firm* firm = desk_.current();
    const std::vector<Step> none;
    const std::vector<Step>& steps = firm ? firm->steps : none;
    std::vector<Step> shown = ordered(steps, short_);
    // Cut after sorting, so the five left are the open tasks due soonest: of seven with one
    // undated, the undated one and the latest are dropped.
    if (short_ && shown.size() > 5) {
        shown.resize(5);
    }
    const Instant now = dates::now();
    // In the short form this also shows when the business has only done tasks, since those were
    // filtered out.
    p.empty->setVisible(shown.empty());

    const bool asList = !short_ && int(shown.size()) >= longList;
    if (p.list) {
        p.list->setVisible(asList);
        // When widgets show the tasks, the model is emptied, so the hidden list holds no stale
        // rows.
        p.model->set(asList ? shown : std::vector<Step>{}, now);
        if (asList) {
            // With a row height of 41, 60 tasks need 41 * 60 + 2 = 2462 pixels.
            p.list->setFixedHeight(p.delegate->rowHeight() * int(shown.size()) + 2);
        }
    }
    // The row button with focus and the task it belongs to: when the row
    // shows another task after this refresh, focus must not stay on it.
    QWidget* focused = window()->focusWidget();
    std::optional<std::pair<std::size_t, std::size_t>> held;
    for (std::size_t i = 0; i < p.pool.size() && !held; ++i) {
        const auto buttons = p.pool[i]->buttons();
        const auto at = std::find(buttons.begin(), buttons.end(), focused);
        if (at != buttons.end() && !p.pool[i]->isHidden()) {
            held.emplace(i, std::size_t(at - buttons.begin()));
        }
    }
    const std::optional<Uuid> heldTask =
        held ? std::optional(p.pool[held->first]->step.id) : std::nullopt;

    const std::size_t rows = asList ? 0 : shown.size();
    const bool grown = p.pool.size() < rows;
    while (p.pool.size() < rows) {
        auto* row = new TaskRow(!short_, p.rows);
        row->setObjectName(QStringLiteral("task-%1").arg(p.pool.size()));
        p.rowStack->addWidget(row);
        // Any change of the check state (a click, Space, an assistive tool's
        // toggle) reaches the desk; show() blocks it while updating.
        connect(row->toggle, &QToolButton::toggled, this, [this, row](bool on) {
            // A click on an open task gives on = true against done = false and is passed on; a
            // state that already matches the task is not, so setting it from code cannot toggle it
            // back.
            if (on != row->step.done) {
                desk_.toggleTask(row->step.id);
            }
        });
        // The handlers hold the row and not the task, and read `step` at the click, because the
        // row may show another task by then.
        connect(row->edit, &QPushButton::clicked, this, [this, row] { desk_.editTask(row->step); });
        if (row->remove) {
            connect(row->remove, &QToolButton::clicked, this,
                    [this, row] { desk_.removeTask(row->step); });
        }
        p.pool.push_back(row);
    }
    // Rows past the count are hidden and kept for later: going from 7 tasks to 4 hides rows 4 to
    // 6.
    for (std::size_t i = 0; i < p.pool.size(); ++i) {
        if (i < rows) {
            p.pool[i]->show(shown[i], now);
        } else {
            p.pool[i]->hide();
        }
    }
    p.rows->setVisible(rows > 0);
    // Without new rows the chain stays right: hidden rows are skipped by Tab, and before the first
    // row the made order is the reading order.
    if (grown) {
        orderTabs();
    }
    // If the Edit button of task A had focus and its row now shows B, the focus goes after A; when
    // the row still shows A, nothing is moved.
    if (held && (p.pool[held->first]->isHidden() || p.pool[held->first]->step.id != *heldTask)) {
        follow(*heldTask, held->second);
    }

    if (p.calendar) {
        // Asks all steps of the business; an open task whose date has passed counts too.
        const bool upcoming = std::any_of(steps.begin(), steps.end(), [](const Step& step) {
            return !step.done && step.due.has_value();
        });
        p.calendar->setVisible(upcoming);
    }
    p.undo->setVisible(desk_.checklist().removed.has_value());
    if (desk_.checklist().removed) {
        // The title is plain text: an ampersand is no mnemonic.
        QString title = qs(desk_.checklist().removed->title);
        p.undo->setText(QCoreApplication::translate("TaskPanel", "Undo removal of %1")
                            .arg(title.replace(QLatin1Char('&'), QStringLiteral("&&"))));
    }
}

void TaskPanel::orderTabs() {
    // Rows are made after the buttons below them, so the made order is not
    // the reading order: header, rows, list, calendar, undo.
    Parts& p = *parts_;
    std::vector<QWidget*> chain;
    if (p.seeAll) {
        chain.push_back(p.seeAll);
    }
    chain.push_back(p.add);
    for (TaskRow* row : p.pool) {
        for (QWidget* button : row->buttons()) {
            chain.push_back(button);
        }
    }
    if (p.list) {
        chain.push_back(p.list);
        // Parts keeps no pointer to this button, so it is found by the object name given in the
        // constructor; the two must match.
        chain.push_back(p.calendar->findChild<QPushButton*>(QStringLiteral("saveCalendar")));
    }
    chain.push_back(p.undo);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

// Finds where the focus goes once `task` has left its row: the same button in the task's new row,
// else the list, else the undo button if this is the task just removed, else Add task, which both
// forms have.
void TaskPanel::follow(const Uuid& task, std::size_t part) {
    Parts& p = *parts_;
    QWidget* next = nullptr;
    for (TaskRow* row : p.pool) {
        if (!row->isHidden() && row->step.id == task) {
            // `part` fits because all rows of a panel are made in the same form and have the same
            // number of buttons.
            next = row->buttons()[part];
        }
    }
    // The list paints its buttons, so the focus can only go to the list as a whole.
    if (!next && p.list && !p.list->isHidden()) {
        next = p.list;
    }
    if (!next && desk_.checklist().removed && desk_.checklist().removed->id == task) {
        next = p.undo;
    }
    if (!next) {
        next = p.add;
    }
    next->setFocus(Qt::OtherFocusReason);
}

} // namespace quillbox::ui
