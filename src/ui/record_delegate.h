#pragma once

#include "ui/listing.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

#include <memory>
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
    // The card's height (with the gap below it) in a row `width` wide when
    // it can be told without laying out its texts: a text of plain ASCII
    // fits on one line when even its widest characters would; 0 otherwise.
    int quickHeight(int width, const QModelIndex& index) const;
    // The width of a button's text in the list's font, measured once.
    int buttonTextWidth(const QString& text) const;
    // The parts of a card's height that its texts' lines do not decide.
    int cardHeight(int titleLines, int noteLines) const;

    QAbstractItemView* view_;
    QFont title_;
    QFont icon_;
    mutable QFont measuredFont_;
    mutable QHash<QString, int> buttonWidths_;
    // Card heights by position in the listing the list shows (0: not yet
    // measured) for one width of the list. The list asks for every row's
    // height on each layout, so the answer is an array read; a card is
    // measured the first time it is asked for. The heights for the width
    // before are kept too: a search that leaves a few cards hides the scroll
    // bar, and clearing it brings the bar and the narrower width back. A new
    // listing of the same business takes over the heights of the records
    // whose id and revision it still holds.
    struct Heights {
        int width = -1;
        std::vector<int> cards;
    };
    mutable std::shared_ptr<const Listing> measured_;
    mutable Heights heights_;
    mutable Heights before_;
    void follow(const std::shared_ptr<const Listing>& listing) const;
};

// The label of an action on a card and in its context menu.
QString actionText(RecordAction action, bool archived);

} // namespace quillbox::ui
