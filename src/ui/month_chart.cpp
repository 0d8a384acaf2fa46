/*
 * Draws a year as twelve pairs of bars and lets a key or a mouse press move the focused month. The
 * widget stores just the twelve flows and the index of that month; geometry and colours are worked
 * out again from size, font and palette when needed. New data enters through set() and a new focus
 * through setCurrent(), and both refresh the accessible texts and then schedule a repaint.
 * Painting and hit testing share plot(), so the column drawn under the pointer is the month that
 * monthAt() returns.
 */
#include "ui/month_chart.h"

#include "ui/colours.h"
#include "ui/shown.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>

namespace quillbox::ui {

namespace {

// Judges the theme by the lightness of the window colour, so it follows the palette passed in and
// not a system setting.
bool dark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// Months count from 0 in this file and from 1 in QLocale, hence the + 1: month 0 asks for January.
QString monthName(int month) {
    return shownLocale().standaloneMonthName(month + 1, QLocale::LongFormat);
}

QString shortMonth(int month) {
    return shownLocale().standaloneMonthName(month + 1, QLocale::ShortFormat);
}

} // namespace

QColor incomeColour(const QPalette& palette) {
    // A factor of 135 makes the accent 1.35 times as bright, to stand out from a dark window.
    return dark(palette) ? accent().lighter(135) : accent();
}

QColor expenseColour(const QPalette& palette) {
    return dark(palette) ? QColor(0xF0, 0x9A, 0x4A) : QColor(0xC8, 0x5A, 0x12);
}

MonthChart::MonthChart(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("monthChart"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Gives the chart its accessible name and description before the first set(), while all flows
    // are still zero.
    describe();
}

// Equal data returns early, which spares a repaint and the accessibility events. The focused month
// stays where it was when the data changes.
void MonthChart::set(const std::array<Flow, 12>& months) {
    if (months == months_) {
        return;
    }
    months_ = months;
    describe();
    update();
}

void MonthChart::setCurrent(int month) {
    // Clamping lets the key handler pass current_ - 1 or current_ + 1 unchecked: from January a
    // step to -1 becomes 0, equals current_ and does nothing. It also keeps current_ a valid index
    // into months_.
    month = std::clamp(month, 0, 11);
    if (month == current_) {
        return;
    }
    current_ = month;
    describe();
    update();
}

// The one source of a month's wording: the line above the bars, the tooltip and the accessible
// texts all use it. The month must be 0 to 11, as it indexes months_ directly.
QString MonthChart::values(int month) const {
    const Flow& flow = months_[std::size_t(month)];
    return QCoreApplication::translate("MonthChart", "%1: income %2, expenses %3, net %4")
        .arg(monthName(month), money(flow.income), money(flow.expenses), money(flow.net()));
}

QString MonthChart::caption() const {
    return values(current_);
}

void MonthChart::describe() {
    QStringList lines;
    for (int m = 0; m < 12; ++m) {
        lines << values(m);
    }
    // The name carries the focused month, so a screen reader says it as the
    // arrow keys move; the description holds every month.
    setAccessibleName(QCoreApplication::translate("MonthChart", "By month, %1").arg(caption()));
    setAccessibleDescription(lines.join(QStringLiteral("; ")));
    // The texts are already set at this point, so a reader that answers the events by asking for
    // them gets the new ones.
    if (QAccessible::isActive()) {
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
}

QSize MonthChart::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int label = 0;
    for (int m = 0; m < 12; ++m) {
        // The widest short name sets the width of all twelve columns, because plot() is divided
        // evenly; an average character is added as space between names.
        label = std::max(label, metrics.horizontalAdvance(shortMonth(m)));
    }
    // A line for the focused month, the bars, a line of month names.
    return {12 * (label + metrics.averageCharWidth()), metrics.height() * 3 + 8 * metrics.height()};
}

QSize MonthChart::sizeHint() const {
    const QSize least = minimumSizeHint();
    return {std::max(least.width(), 560), least.height() + fontMetrics().height() * 3};
}

// Leaves room above for the caption and below for the month names. With a line height of 20, the
// top strip is 32 and the bottom one 28, which just holds the names: they start 2 below the bars
// and are 26 high.
QRectF MonthChart::plot() const {
    const double line = fontMetrics().height();
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    return area.adjusted(0, line * 1.6, 0, -line * 1.4);
}

int MonthChart::monthAt(double x) const {
    const QRectF bars = plot();
    // The right edge is exclusive, and an empty plot returns here before its width is used as a
    // divisor.
    if (x < bars.left() || x >= bars.right()) {
        return -1;
    }
    // With bars from 2 to 602 a column is 50 wide, so x = 110 gives 108 / 50 = 2.16, month 2
    // (March). The clamp guards against rounding at the right edge.
    return std::clamp(int((x - bars.left()) / (bars.width() / 12)), 0, 11);
}

void MonthChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const QFontMetricsF metrics(font());
    const double line = metrics.height();

    // The focused month's values.
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(QRectF(2, 2, width() - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(caption(), Qt::ElideRight, width() - 4));

    const QRectF bars = plot();
    std::int64_t top = 0;
    for (const Flow& flow : months_) {
        // Income and expenses share one scale, so their bars can be compared across the year. It
        // stays 0 if no amount is positive.
        top = std::max({top, flow.income, flow.expenses});
    }
    painter.setPen(QPen(textMix(colours, 0.18), 1));
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());
    const double slot = bars.width() / 12;
    for (int m = 0; m < 12; ++m) {
        const QRectF column(bars.left() + m * slot, bars.top(), slot, bars.height());
        if (m == current_) {
            QColor mark = colours.color(QPalette::Highlight);
            mark.setAlphaF(hasFocus() ? 0.22f : 0.10f);
            // Filled before the bars so that the tint lies behind them; it is stronger while the
            // widget has keyboard focus.
            painter.fillRect(column, mark);
        }
        const Flow& flow = months_[std::size_t(m)];
        const double barWidth = std::max(2.0, slot * 0.32);
        // Three equal gaps surround the two bars. In a slot of 50 each bar is 16 wide and the gap
        // is (50 - 32) / 3 = 6, so income starts at 6 and expenses at 28.
        const double gap = (slot - 2 * barWidth) / 3;
        const auto bar = [&](std::int64_t cents, double x, const QColor& colour) {
            // Avoids dividing by a zero scale, and leaves zero or negative amounts without a bar.
            if (top <= 0 || cents <= 0) {
                return;
            }
            // The ratio of two cent amounts picks a height only; no amount is
            // carried in it.
            const double h = bars.height() * (double(cents) / double(top));
            painter.fillRect(QRectF(x, bars.bottom() - h, barWidth, h), colour);
        };
        bar(flow.income, column.left() + gap, incomeColour(colours));
        bar(flow.expenses, column.left() + 2 * gap + barWidth, expenseColour(colours));
        painter.setPen(m == current_ ? colours.color(QPalette::WindowText) : textMix(colours, 0.6));
        painter.drawText(QRectF(column.left(), bars.bottom() + 2, slot, line * 1.3),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(shortMonth(m), Qt::ElideRight, slot));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect =
            QRectF(bars.left() + current_ * slot, bars.top(), slot, bars.height() + line * 1.3)
                .toAlignedRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void MonthChart::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrent(current_ - (layoutDirection() == Qt::RightToLeft ? -1 : 1));
        break;
    case Qt::Key_Right:
        setCurrent(current_ + (layoutDirection() == Qt::RightToLeft ? -1 : 1));
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(11);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Reached for the four handled keys even when the month could not move, so Left on January is
    // not passed on to the parent; other keys go to QWidget above.
    event->accept();
}

void MonthChart::mousePressEvent(QMouseEvent* event) {
    const int month = monthAt(event->position().x());
    if (month >= 0) {
        setCurrent(month);
    }
    QWidget::mousePressEvent(event);
}

bool MonthChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The hit test needs the position within the widget, while showing the tip needs the
        // global one.
        const int month = monthAt(help->pos().x());
        if (month < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), values(month), this);
        }
        return true;
    }
    return QWidget::event(event);
}

void MonthChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // The size hints come from font metrics, so a layout has to ask for them again after a
        // font change.
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace quillbox::ui
