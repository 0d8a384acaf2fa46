/*
 * Lets code without a child widget draw a button or a card at a given place, using the view's
 * style or the caller's palette.
 */
#include "ui/painting.h"

#include "ui/colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace quillbox::ui {

void paintButton(QPainter& painter, QWidget* view, const QRect& rect, const QString& text,
                 const QPalette& palette) {
    QStyleOptionButton look;
    // Has to come first: it fills the option from the view, and the lines below replace its
    // rectangle, state and palette.
    look.initFrom(view);
    look.rect = rect;
    look.text = text;
    look.state = QStyle::State_Enabled | QStyle::State_Raised;
    look.palette = palette;
    view->style()->drawControl(QStyle::CE_PushButton, &look, &painter, view);
}

void paintCard(QPainter& painter, const QRectF& rect, const QPalette& palette) {
    // Paired with restore(), so the caller's pen and render hints survive the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The stroke is centred on the outline, so the shape is inset by half its width.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(shape, palette.color(QPalette::Window));
    painter.setPen(QPen(textMix(palette, 0.2), 1));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace quillbox::ui
