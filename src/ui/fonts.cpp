#include "ui/fonts.h"

namespace quillbox::ui {

QFont scaled(const QFont& base, double size, bool bold) {
    QFont font = base;
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * size / 13.0);
    font.setBold(bold);
    return font;
}

} // namespace quillbox::ui
