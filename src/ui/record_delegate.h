#pragma once

#include <QRect>
#include <QStyledItemDelegate>

#include <string>
#include <unordered_map>
#include <vector>

class QAbstractItemView;

namespace quillbox::ui {

// The buttons of an entry card.
enum class RecordAction { preview, edit, archive };

// Paints an entry of RecordModel as a card: icon, title (at most 2 lines),
// "category  ·  year", note (at most 2 lines), amount, and the buttons
// Preview, Edit, Archive or Restore, which take mouse clicks here.
class RecordDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Button {
        RecordAction action;
        QString text;
        QRect rect;
    };
    // Where the parts of one card go inside the row's rectangle.
    struct Geometry {
        QRect card;
        QRect icon;
        QRect text; // the column of title, meta and note
        QRect amount;
        int titleLines = 1;
        int noteLines = 0;
        std::vector<Button> buttons;
    };

    explicit RecordDelegate(QAbstractItemView* view);

    Geometry geometry(const QRect& row, const QModelIndex& index) const;
    // The buttons of the row at `index`, in view coordinates.
    std::vector<Button> buttons(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void triggered(RecordAction action, const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QAbstractItemView* view_;
    QFont title_;
    QFont icon_;
    // Card heights by record id, each with a digest of the texts it was
    // measured from, so that a long list is measured once per width rather
    // than on every refilter.
    struct Height {
        std::size_t texts;
        int height;
    };
    mutable std::unordered_map<std::string, Height> heights_;
    mutable int measuredWidth_ = -1;
};

// The label of an action on a card and in its context menu.
QString actionText(RecordAction action, bool archived);

} // namespace quillbox::ui
