#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Shapes that delegates paint in place of widgets.
namespace quillbox::ui {

// Paints a raised push button with `text` into `rect` (for delegates whose
// rows carry painted buttons).
void paintButton(QPainter& painter, QWidget* view, const QRect& rect, const QString& text,
                 const QPalette& palette);
// Paints the card shape into `rect`: the window colour in a rounded
// rectangle (radius 14) stroked with a faint line.
void paintCard(QPainter& painter, const QRectF& rect, const QPalette& palette);

} // namespace quillbox::ui
