/*
 * Paints a combo box with its current text cut to the width of the edit field, and keeps the
 * tooltip in step as part of painting.
 */
#include "ui/eliding_picker.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace quillbox::ui {

void ElidingPicker::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QString whole = option.currentText;
    option.currentText = fontMetrics().elidedText(whole, Qt::ElideRight, field.width());
    const QString tip = option.currentText == whole ? QString() : whole;
    // Compared first, so that a repaint with the same text does not set the tooltip again.
    if (toolTip() != tip) {
        setToolTip(tip);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace quillbox::ui
