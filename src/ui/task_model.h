#pragma once

#include "model/record.h"
#include "ui/shown.h" // dayFormat(), once declared here

#include <QAbstractListModel>
#include <QColor>

#include <vector>

namespace quillbox::ui {

// The tasks in display order, on a copy: open before done, then the earlier
// due instant, undated tasks last; equal keys keep their stored order. With
// `openOnly` the done tasks are left out.
std::vector<Step> ordered(const std::vector<Step>& steps, bool openOnly);

// The due day in ICU's long date style for the user's locale ("April 1,
// 2025"), of the civil date in the user's time zone; empty when the instant
// has no local day.
QString dueText(Instant due);
// True when the task is open and due before the start of today.
bool overdue(const Step& step, Instant now);
// The orange of an overdue date.
QColor overdueColour();

// The checklist as a model, for the full checklist once it is long.
class TaskModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskModel)
public:
    enum Role {
        TitleRole = Qt::UserRole, // QString
        DueRole,                  // QString, empty without a due date
        OverdueRole,              // bool
        DoneRole,                 // bool
        RepeatRole,               // bool
        IdRole,                   // QString
    };
    explicit TaskModel(QObject* parent = nullptr);
    // Shows `steps` (already ordered); keeps the rows when the same tasks are
    // shown again.
    void set(std::vector<Step> steps, Instant now);
    const Step* step(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Step> steps_;
    std::vector<QString> due_;
    Instant now_ = 0;
};

} // namespace quillbox::ui
