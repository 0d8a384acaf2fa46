/*
 * Lays items out in lines that wrap at the available width. arrange() does the wrapping both for
 * heightForWidth(), which only measures, and for setGeometry(), which places, so the height asked
 * for and the height used follow the same rules. The layout owns the items in its list.
 */
#include "ui/flow_row.h"

#include <QWidget>

#include <QPair>

#include <algorithm>

namespace quillbox::ui {

FlowRow::FlowRow(int spacing, Qt::Alignment lines)
    : trailing_(lines & Qt::AlignRight) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow() {
    // takeAt() gives up ownership, so each item is deleted here; its null on an empty list ends
    // the loop. Deleting a widget's item leaves the widget itself alive.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowRow::addItem(QLayoutItem* item) {
    items_.append(item);
}

int FlowRow::count() const {
    return int(items_.size());
}

QLayoutItem* FlowRow::itemAt(int index) const {
    // Qt walks a layout by raising the index until it gets null, so an index past the end must be
    // answered and not asserted.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowRow::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowRow::expandingDirections() const {
    return {};
}

bool FlowRow::hasHeightForWidth() const {
    return true;
}

int FlowRow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowRow::minimumSize() const {
    // As narrow as the widest item; as tall as that width needs.
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowRow::sizeHint() const {
    // All items on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        // A hidden widget makes its item empty, and it then takes neither width nor a gap.
        if (item->isEmpty()) {
            continue;
        }
        // The gap goes before every item but the first: widths 50, 60 and 40 with spacing 8 give
        // 166.
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Items split into lines first, so that each line can be placed whole.
    struct Line {
        QList<QPair<QLayoutItem*, QSize>> items;
        int width = 0;
        int height = 0;
    };
    // Starting with one empty line keeps back() valid and lets a row without items measure as its
    // margins alone.
    QList<Line> lines(1);
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        // An item wider than the row is narrowed to it; the large second bound leaves the height
        // alone.
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        Line* line = &lines.back();
        // The first item of a line is taken whatever its width, so no line is left empty. With 200
        // pixels and spacing 8, items of 90, 90 and 60 break before the third: 188 fits, 188 + 8 +
        // 60 = 256 does not.
        if (!line->items.isEmpty() && line->width + spacing() + size.width() > area.width()) {
            lines.append(Line());
            line = &lines.back();
        }
        line->width += (line->items.isEmpty() ? 0 : spacing()) + size.width();
        line->height = std::max(line->height, size.height());
        line->items.append({item, size});
    }
    int height = 0;
    for (const Line& line : lines) {
        height += (height > 0 ? spacing() : 0) + line.height;
    }
    if (place) {
        const bool reversed =
            parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        int y = area.y() + std::max(0, (area.height() - height) / 2);
        for (const Line& line : lines) {
            // Offset from the leading side; mirrored for right-to-left.
            int x = trailing_ ? area.width() - line.width : 0;
            for (const auto& [item, size] : line.items) {
                QRect at(0, y + (line.height - size.height()) / 2, size.width(), size.height());
                // QRect::right() is one less than left plus width, hence the + 1. In an area 300
                // wide starting at 0, an item of 80 at offset 20 lands at 20, or at 200 when
                // reversed.
                at.moveLeft(reversed ? area.right() + 1 - x - size.width() : area.x() + x);
                item->setGeometry(at);
                x += size.width() + spacing();
            }
            y += line.height + spacing();
        }
    }
    const QMargins margins = contentsMargins();
    // The height of `rect` has no part in this result, which is why heightForWidth() can pass 0.
    return height + margins.top() + margins.bottom();
}

} // namespace quillbox::ui
