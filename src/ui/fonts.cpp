/*
 * Sizes fonts in proportion to a base font and keeps widgets in step with the application's font
 * through followFont().
 */
#include "ui/fonts.h"

#include "ui/follow.h"

#include <QApplication>
#include <QWidget>

namespace quillbox::ui {

QFont scaled(const QFont& base, double size, bool bold) {
    QFont font = base;
    // pointSizeF() is -1 for a font sized in pixels, so 10 is used instead; size 26 then gives 20
    // points.
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * size / 13.0);
    font.setBold(bold);
    return font;
}

void setScaledFont(QWidget* widget, double size, bool bold) {
    followFont(widget, [widget, size, bold] {
        widget->setFont(scaled(QApplication::font(widget), size, bold));
    });
}

} // namespace quillbox::ui
