/*
 * Provides a panel that paints itself with paintCard and stacks its content in a padded vertical
 * layout, and a variant showing a caption above one large value. The variant fills the layout it
 * gets from body() once, in its constructor; later calls to set() only swap the two texts. The
 * value is fitted to the available width anew at each paint, so resizing needs no extra code.
 */
#include "ui/card.h"

#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/painting.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

namespace {

// A label whose text shrinks down to 0.6 of its font size to fit its width,
// and only then is elided. The full text stays the label's text, so assistive
// tools read all of it.
class FitLabel final : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override {
        // One line height in both directions, so a long text never forces its parent to stay wide.
        return {fontMetrics().height(), fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF area = contentsRect();
        QFont shown = font();
        const double full = shown.pointSizeF();
        const double width = QFontMetricsF(shown).horizontalAdvance(text());
        if (width > area.width() && width > 0) {
            // At 20 pt, a text 200 wide in an area of 150 is drawn at 15 pt; one 500 wide would
            // need 6 pt, stops at 12 pt and is elided below.
            shown.setPointSizeF(std::max(full * 0.6, full * area.width() / width));
        }
        const QFontMetricsF metrics(shown);
        const QString elided = metrics.elidedText(text(), Qt::ElideRight, area.width());
        painter.setFont(shown);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
};

} // namespace

Card::Card(QWidget* parent, int spacing)
    : QFrame(parent)
    , body_(new QVBoxLayout(this)) {
    body_->setContentsMargins(18, 18, 18, 18);
    body_->setSpacing(spacing);
    body_->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), palette());
}

Metric::Metric(QWidget* parent)
    : Card(parent, 7)
    , label_(new QLabel(this))
    , value_(new FitLabel(this)) {
    label_->setTextFormat(Qt::PlainText);
    makeSecondary(label_);
    value_->setTextFormat(Qt::PlainText);
    setScaledFont(value_, 22, true);
    // Ignored keeps the text's length out of the layout's width calculation.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Measured after the scaled font is set, so the row keeps its full-size height even when the
    // text is drawn smaller.
    value_->setMinimumHeight(QFontMetrics(value_->font()).height());
    value_->setObjectName(QStringLiteral("metricValue"));
    label_->setObjectName(QStringLiteral("metricLabel"));
    body()->addWidget(label_);
    body()->addWidget(value_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Metric::set(const QString& label, const QString& value) {
    if (label_->text() != label) {
        label_->setText(label);
    }
    if (value_->text() != value) {
        value_->setText(value);
    }
}

} // namespace quillbox::ui
