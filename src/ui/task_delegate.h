#pragma once

#include <QHash>
#include <QStyledItemDelegate>

#include <vector>

class QAbstractItemView;

namespace quillbox::ui {

enum class TaskAction { toggle, edit, remove };

// Paints one task row of TaskModel: divider, check-off icon, title (struck
// through when done), due date, repeat mark, "Edit" and the remove icon; the
// buttons take mouse clicks here.
class TaskDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Button {
        TaskAction action;
        QRect rect;
    };
    explicit TaskDelegate(QAbstractItemView* view);
    std::vector<Button> buttons(const QRect& row, const QModelIndex& index) const;
    int rowHeight() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A title too long for its row ends in "…"; its tooltip is the whole
    // title.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void triggered(TaskAction action, const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QAbstractItemView* view_;
    // The width each row's title had when last painted, by row.
    mutable QHash<int, int> titleWidths_;
};

} // namespace quillbox::ui
