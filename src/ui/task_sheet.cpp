/*
 * Builds the dialog that edits the task the desk holds in its checklist. Each edit goes straight
 * to the desk through a setter, and refresh() copies the desk's task back into the fields, so the
 * task itself is kept in the desk and not here. Whether the task has a due date decides if the
 * date, problem and repeat rows are visible. The confirm button calls save() on the desk.
 */
#include "ui/task_sheet.h"

#include "desk/desk.h"
#include "model/dates.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/sheet_widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillbox::ui {

namespace {

class TaskSheet final : public SheetDialog {
public:
    TaskSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QCoreApplication::translate("TaskSheet", "Cancel"),
                      QCoreApplication::translate("TaskSheet", "Save")) {
        setObjectName(QStringLiteral("taskSheet"));
        name_ = lineEdit(QStringLiteral("taskName"), this);
        hasDue_ = new QCheckBox(QCoreApplication::translate("TaskSheet", "Set a due date"), this);
        hasDue_->setObjectName(QStringLiteral("hasDue"));
        due_ = dayPicker(QStringLiteral("due"), this);
        dueProblem_ = problemLabel(QStringLiteral("dueProblem"), this);
        repeat_ = new QCheckBox(
            QCoreApplication::translate("TaskSheet", "Repeat annually when completed"), this);
        repeat_->setObjectName(QStringLiteral("repeat"));
        form->addRow(label(QCoreApplication::translate("TaskSheet", "Task name"), name_, this),
                     name_);
        form->addRow(QString(), hasDue_);
        form->addRow(label(QCoreApplication::translate("TaskSheet", "Due"), due_, this), due_);
        form->addRow(QString(), dueProblem_);
        form->addRow(QString(), repeat_);

        fields::bindLine(name_, [this](const std::string& text) { desk_.setTaskTitle(text); });
        // Ticking the box gives the task the present moment as its due date; unticking it drops
        // the date, so ticking again starts from now and not from the day chosen before.
        connect(hasDue_, &QCheckBox::toggled, this, [this](bool on) {
            desk_.setTaskDue(on ? std::optional<Instant>(dates::now()) : std::nullopt);
        });
        connect(due_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            // Without a due date there is nothing to move to another day, and the optional may not
            // be dereferenced below.
            if (!desk_.checklist().task.due) {
                return;
            }
            // The new date is worked out from the present one and the picked day. When that gives
            // no value, the desk keeps the date it had.
            if (const auto moved =
                    dates::onDay(*desk_.checklist().task.due, day.year(), day.month(), day.day())) {
                desk_.setTaskDue(*moved);
            }
        });
        connect(due_, &DayPicker::checked, this, [this](const QString& problem) {
            dueProblem_->setText(problem);
            // The problem has a row of its own, visible only together with the date row it belongs
            // to.
            form->setRowVisible(dueProblem_, !problem.isEmpty() && form->isRowVisible(due_));
            fit();
        });
        connect(repeat_, &QCheckBox::toggled, this, [this](bool on) { desk_.setTaskRepeats(on); });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        ordered({name_, hasDue_, due_, repeat_});
    }

    void refresh() override {
        titled(QCoreApplication::translate("TaskSheet", "Task details"),
               QCoreApplication::translate("TaskSheet",
                                           "Use an official notice or a confirmed date."));
        fields::setLine(name_, desk_.checklist().task.title);
        const bool dated = desk_.checklist().task.due.has_value();
        if (hasDue_->isChecked() != dated) {
            // The signal must stay blocked: toggled would run the handler above and replace the
            // task's stored due date with the present moment.
            const QSignalBlocker block(hasDue_);
            hasDue_->setChecked(dated);
        }
        if (dated) {
            fields::setDay(due_, desk_.checklist().task.due);
        }
        form->setRowVisible(due_, dated);
        // The label keeps its last text while the date is off, so both conditions are needed here.
        form->setRowVisible(dueProblem_, dated && !dueProblem_->text().isEmpty());
        if (repeat_->isChecked() != desk_.checklist().task.repeatYearly) {
            const QSignalBlocker block(repeat_);
            repeat_->setChecked(desk_.checklist().task.repeatYearly);
        }
        // Only the row is hidden for a task without a date; the repeat flag in the desk is left as
        // it is.
        form->setRowVisible(repeat_, dated);
    }

private:
    QLineEdit* name_;
    QCheckBox* hasDue_;
    DayPicker* due_;
    QLabel* dueProblem_;
    QCheckBox* repeat_;
};

} // namespace

SheetDialog* taskSheet(Desk& desk, QWidget* window) {
    return new TaskSheet(desk, window);
}

} // namespace quillbox::ui
