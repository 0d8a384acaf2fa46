/*
 * Puts tasks into display order, words their due dates and serves them as a flat list model. The
 * sorting is a free function that the caller applies first; the model keeps the order it is given.
 * Due texts are made once when tasks are set and kept in a vector parallel to the tasks, while
 * lateness is worked out on each request against the time passed with them. So a row turns overdue
 * only after the tasks are set again with a later time.
 */
#include "ui/task_model.h"

#include "model/dates.h"
#include "ui/strings.h"

#include <QDateTime>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quillbox::ui {

std::vector<Step> ordered(const std::vector<Step>& steps, bool openOnly) {
    std::vector<Step> shown;
    shown.reserve(steps.size());
    for (const Step& step : steps) {
        if (!openOnly || !step.done) {
            shown.push_back(step);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Step& a, const Step& b) {
        if (a.done != b.done) {
            return !a.done;
        }
        // With one or both undated, the dated one goes first; two undated tasks compare false both
        // ways and so count as equal, as the sort requires. An open undated task, a done one due
        // in January and an open one due in March come out as March, undated, January.
        if (!a.due || !b.due) {
            return a.due.has_value() && !b.due.has_value();
        }
        return *a.due < *b.due;
    });
    return shown;
}

QString dueText(Instant due) {
    const std::optional<dates::Civil> day = dates::local(due);
    if (!day) {
        return {};
    }
    // The civil day is formatted at noon in GMT, so ICU's own zone and
    // calendar arithmetic cannot move it to another day.
    static std::unique_ptr<icu::DateFormat> format = [] {
        // Made on the first call and kept, so a later change of ICU's default locale has no effect
        // here.
        std::unique_ptr<icu::DateFormat> made(
            icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale::getDefault()));
        if (made) {
            made->adoptTimeZone(icu::TimeZone::getGMT()->clone());
        }
        return made;
    }();
    const QDate date(int(day->year), day->month, day->day);
    if (!format || !date.isValid()) {
        // The fallback without a usable formatter is the ISO order, such as 2025-04-01.
        return QString::number(day->year) + QLatin1Char('-') +
               QStringLiteral("%1-%2")
                   .arg(day->month, 2, 10, QLatin1Char('0'))
                   .arg(day->day, 2, 10, QLatin1Char('0'));
    }
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    icu::UnicodeString text;
    format->format(double(noon.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

bool overdue(const Step& step, Instant now) {
    if (step.done || !step.due) {
        return false;
    }
    const std::optional<Instant> today = dates::startOfDay(now);
    // A task due at 09:00 today is not yet overdue at 15:00, nor is one due exactly at the start
    // of today.
    return today && *step.due < *today;
}

QColor overdueColour() {
    return QColor(230, 120, 0);
}

TaskModel::TaskModel(QObject* parent)
    : QAbstractListModel(parent) {}

void TaskModel::set(std::vector<Step> steps, Instant now) {
    // The same ids in the same order mean that only contents changed, so dataChanged is enough and
    // the view's persistent indexes stay valid; a reset would drop them.
    bool sameRows = steps.size() == steps_.size();
    for (std::size_t i = 0; sameRows && i < steps.size(); ++i) {
        sameRows = steps[i].id == steps_[i].id;
    }
    std::vector<QString> due;
    due.reserve(steps.size());
    for (const Step& step : steps) {
        due.push_back(step.due ? dueText(*step.due) : QString());
    }
    if (sameRows) {
        steps_ = std::move(steps);
        due_ = std::move(due);
        now_ = now;
        // Two empty lists count as the same rows, and there is no last row to name.
        if (!steps_.empty()) {
            emit dataChanged(index(0), index(int(steps_.size()) - 1));
        }
        return;
    }
    beginResetModel();
    steps_ = std::move(steps);
    due_ = std::move(due);
    now_ = now;
    endResetModel();
}

// The pointer is good until the next set().
const Step* TaskModel::step(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.row() < 0 ||
        std::size_t(index.row()) >= steps_.size()) {
        return nullptr;
    }
    return &steps_[std::size_t(index.row())];
}

int TaskModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(steps_.size());
}

QVariant TaskModel::data(const QModelIndex& index, int role) const {
    const Step* task = step(index);
    if (!task) {
        return {};
    }
    // In range because set() replaces both vectors together.
    const QString& due = due_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return qs(task->title);
    case Qt::AccessibleTextRole: {
        // Reads like "File return, done, April 1, 2025".
        QStringList parts{qs(task->title)};
        if (task->done) {
            parts << QStringLiteral("done");
        }
        if (!due.isEmpty()) {
            parts << due;
        }
        return parts.join(QStringLiteral(", "));
    }
    case DueRole:
        return due;
    case OverdueRole:
        return overdue(*task, now_);
    case DoneRole:
        return task->done;
    case RepeatRole:
        return task->repeatYearly;
    case IdRole:
        return qs(task->id.text());
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TitleRole, "title");
    names.insert(DueRole, "due");
    names.insert(OverdueRole, "overdue");
    names.insert(DoneRole, "done");
    names.insert(RepeatRole, "repeat");
    names.insert(IdRole, "id");
    return names;
}

} // namespace quillbox::ui
