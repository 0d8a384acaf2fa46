/*
 * Lays out, paints and hit-tests a task row without giving it any widgets. One function computes
 * the three button rectangles from the row's rectangle, and painting and mouse handling both call
 * it, so a click lands on what is drawn. Painting also notes how much width the title was given,
 * which the tooltip code later compares with the full title. The top 13 pixels of a row are the
 * divider's band, and the height, the layout and the focus ring all allow for it.
 */
#include "ui/task_delegate.h"

#include "ui/access.h"
#include "ui/colours.h"
#include "ui/icons.h"
#include "ui/painting.h"
#include "ui/row_buttons.h"
#include "ui/task_model.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace quillbox::ui {

namespace {

constexpr int iconSide = 20;

} // namespace

TaskDelegate::TaskDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , view_(view) {
    // The list's rows carry the painted buttons as their actions.
    installAccess();
}

int TaskDelegate::rowHeight() const {
    // The taller of the text with 12 pixels of padding and the icon with 8, plus the 13 pixel
    // divider band: a font height of 16 gives max(28, 28) + 13 = 41.
    return std::max(view_->fontMetrics().height() + 12, iconSide + 8) + 13;
}

std::vector<TaskDelegate::Button> TaskDelegate::buttons(const QRect& row,
                                                        const QModelIndex&) const {
    const QRect line = row.adjusted(0, 13, 0, 0);
    const int middle = line.center().y();
    const QFontMetrics body(view_->font());
    const int editWidth =
        body.horizontalAdvance(QCoreApplication::translate("TaskDelegate", "Edit")) + 24;
    const int editHeight = body.height() + 12;
    // Placed from the right edge inwards; QRect::right() is the last pixel inside, hence the + 1.
    // In a row from x 0 to 399 the remove icon starts at 380, and an Edit button 50 pixels wide
    // starts at 380 - 8 - 50 = 322.
    const QRect remove(line.right() - iconSide + 1, middle - iconSide / 2, iconSide, iconSide);
    const QRect edit(remove.left() - 8 - editWidth, middle - editHeight / 2, editWidth, editHeight);
    const QRect toggle(line.left(), middle - iconSide / 2, iconSide, iconSide);
    // paint() picks these by position, so the order toggle, edit, remove must stay.
    return {{TaskAction::toggle, toggle}, {TaskAction::edit, edit}, {TaskAction::remove, remove}};
}

QSize TaskDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {view_->viewport()->width(), rowHeight()};
}

void TaskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QPalette& palette = option.palette;
    const auto parts = buttons(option.rect, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor text = palette.color(QPalette::WindowText);
    QColor faint = text;
    faint.setAlphaF(0.14f);
    painter->setPen(QPen(faint, 1));
    painter->drawLine(QPointF(option.rect.left(), option.rect.top() + 6.5),
                      QPointF(option.rect.right(), option.rect.top() + 6.5));
    if (option.state & QStyle::State_HasFocus && view_->hasFocus()) {
        painter->setPen(QPen(accent(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option.rect.adjusted(1, 14, -1, -1)), 6, 6);
    }

    const bool done = index.data(TaskModel::DoneRole).toBool();
    icon(done ? "checkmark.circle.fill" : "circle").paint(painter, parts[0].rect);

    const QFontMetrics body(option.font);
    QColor secondary = text;
    secondary.setAlphaF(0.62f);
    // The right limit for what is still to be drawn: it moves left past the repeat mark and the
    // due date when they are there, and the title gets what remains.
    int right = parts[1].rect.left() - 12;
    if (index.data(TaskModel::RepeatRole).toBool()) {
        const QRect mark(right - 16, parts[0].rect.center().y() - 8, 16, 16);
        icon("repeat").paint(painter, mark);
        right = mark.left() - 8;
    }
    const QString due = index.data(TaskModel::DueRole).toString();
    if (!due.isEmpty()) {
        const int width = body.horizontalAdvance(due);
        painter->setPen(index.data(TaskModel::OverdueRole).toBool() ? overdueColour() : secondary);
        painter->setFont(option.font);
        painter->drawText(QRect(right - width, parts[0].rect.top(), width, iconSide),
                          Qt::AlignRight | Qt::AlignVCenter, due);
        right -= width + 12;
    }
    QFont title = option.font;
    title.setStrikeOut(done);
    painter->setFont(title);
    painter->setPen(text);
    const int left = parts[0].rect.right() + 10;
    // Clamped at 0, since in a narrow row the due date can push the limit left of the title's
    // start.
    painter->drawText(QRect(left, parts[0].rect.top() - 4, std::max(0, right - left), iconSide + 8),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(title).elidedText(index.data(TaskModel::TitleRole).toString(),
                                                     Qt::ElideRight, std::max(0, right - left)));
    // Kept per row for helpEvent(), which is not told how much the due date and repeat mark took.
    titleWidths_[index.row()] = std::max(0, right - left);

    paintButton(*painter, view_, parts[1].rect, QCoreApplication::translate("TaskDelegate", "Edit"),
                palette);
    icon("minus.circle").paint(painter, parts[2].rect);
    painter->restore();
}

bool TaskDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        const QString title = index.data(TaskModel::TitleRole).toString();
        const auto width = titleWidths_.constFind(index.row());
        // A row not painted yet has no width here and shows no tooltip of its own.
        if (width != titleWidths_.constEnd() &&
            QFontMetrics(option.font).horizontalAdvance(title) > *width) {
            QToolTip::showText(event->globalPos(), title, view, option.rect);
            return true;
        }
        QToolTip::hideText();
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool TaskDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    return clickButtons(event, buttons(option.rect, index),
                        [&](const Button& button) { emit triggered(button.action, index); });
}

} // namespace quillbox::ui
