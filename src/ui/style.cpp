/*
 * Gives the widgets their shared look: palette-based colours, fonts scaled from a base font,
 * button styling, the warning alert and painted cards. Both the secondary text colour and the card
 * outline come from mix(), so they follow the palette they are given. Card offers its layout
 * through body() and paints itself with paintCard(), which can also draw a card where there is no
 * widget. Metric builds on Card and shows its value in a label that shrinks before it cuts text
 * off.
 */
#include "ui/style.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

namespace {

// The text colour mixed towards the window colour: `weight` 1 is the text
// itself, 0 the background.
QColor mix(const QPalette& palette, double weight, QPalette::ColorGroup group = QPalette::Active) {
    // Each channel is blended separately: black text on a white window at weight 0.62 gives 0.38,
    // a dark grey. The weight must lie between 0 and 1 to keep the channels in range. Any
    // transparency in the two colours is dropped.
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor back = palette.color(group, QPalette::Window);
    return QColor::fromRgbF(float(text.redF() * weight + back.redF() * (1 - weight)),
                            float(text.greenF() * weight + back.greenF() * (1 - weight)),
                            float(text.blueF() * weight + back.blueF() * (1 - weight)));
}

// A label whose text shrinks down to 0.6 of its font size to fit its width,
// and only then is elided. The full text stays the label's text, so assistive
// tools read all of it.
class FitLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // One line height each way, so that a layout may make the label narrower than its text;
    // paintEvent then deals with the lack of room.
    QSize minimumSizeHint() const override {
        return {fontMetrics().height(), fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF area = contentsRect();
        QFont shown = font();
        const double full = shown.pointSizeF();
        const double width = QFontMetricsF(shown).horizontalAdvance(text());
        // A text 200 wide in an area of 150 is drawn at 0.75 of its size. In an area of 100 it
        // would need 0.5, so it stops at 0.6, still takes about 120 and is elided. The sum needs a
        // font with a point size, which Metric supplies through scaled().
        if (width > area.width() && width > 0) {
            shown.setPointSizeF(std::max(full * 0.6, full * area.width() / width));
        }
        // Measured again at the reduced size, because glyph widths need not shrink in exact
        // proportion; a text that now fits comes back whole.
        const QFontMetricsF metrics(shown);
        const QString elided = metrics.elidedText(text(), Qt::ElideRight, area.width());
        painter.setFont(shown);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
};

} // namespace

// Sizes are given on a scale where body text is 13: with a 10 point base, size 28 becomes about
// 21.5 points. Qt reports -1 for a font set in pixels, and 10 points stand in for it.
QFont scaled(const QFont& base, double size, bool bold) {
    QFont font = base;
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * size / 13.0);
    font.setBold(bold);
    return font;
}

void paintButton(QPainter& painter, QWidget* view, const QRect& rect, const QString& text,
                 const QPalette& palette) {
    // Draws a button that exists only as pixels, in the style of the given view. initFrom fills in
    // the view's own rectangle, state and palette, so the fields are replaced after it. The state
    // is set afresh, which keeps the view's focus or hover from showing on the button.
    QStyleOptionButton look;
    look.initFrom(view);
    look.rect = rect;
    look.text = text;
    look.state = QStyle::State_Enabled | QStyle::State_Raised;
    look.palette = palette;
    view->style()->drawControl(QStyle::CE_PushButton, &look, &painter, view);
}

// CustomizeWindowHint switches off the window hints Qt would add by default, leaving just the
// title and the close button.
Qt::WindowFlags dialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// The alert is returned unshown, and the parent, when there is one, owns it.
QMessageBox* makeAlert(QWidget* parent, const QString& text) {
    auto* alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Couldn’t complete that action"), text,
                        QMessageBox::Ok, parent);
    // Keeps Qt from guessing that a message holding angle brackets is rich text.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    // Changing window flags hides a visible window, so this belongs before the alert is shown.
    alert->setWindowFlags(dialogFlags());
    const bool themed = QIcon::hasThemeIcon(QStringLiteral("dialog-warning"));
    const QIcon sign = icon("exclamationmark.triangle.fill",
                            themed ? QColor() : QColor::fromRgbF(0.91f, 0.55f, 0.05f));
    // The side is the style's own message box size, and the pixel ratio keeps the sign sharp on
    // dense screens.
    const int side = alert->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, alert);
    alert->setIconPixmap(sign.pixmap(QSize(side, side), alert->devicePixelRatio()));
    // Nor Qt's bitmap on the button.
    alert->button(QMessageBox::Ok)->setIcon(QIcon());
    return alert;
}

QColor accent() {
    return QColor::fromRgbF(0.19f, 0.46f, 0.89f, 1.0f);
}

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string str(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void makeProminent(QPushButton* button) {
    const QColor fill = accent();
    button->setProperty("prominent", true);
    // The order of the rules matters: they weigh the same and the later one wins. A pressed button
    // is normally hovered as well, so pressed follows hover, and disabled comes last.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                         "border: 1px solid %2; border-radius: 6px; "
                                         "padding: 5px 14px; font-weight: 600; }"
                                         "QPushButton:hover { background-color: %3; }"
                                         "QPushButton:pressed { background-color: %2; }"
                                         "QPushButton:focus { border: 2px solid %4; }"
                                         "QPushButton:disabled { background-color: %5; "
                                         "color: rgba(255, 255, 255, 190); border-color: %5; }")
                              .arg(fill.name(), fill.darker(130).name(), fill.lighter(112).name(),
                                   fill.darker(175).name(), fill.lighter(150).name()));
}

QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group) {
    return mix(palette, 0.62, group);
}

void makeSecondary(QLabel* label) {
    // Mixes from the application's palette rather than the label's own, so a repeated call gives
    // the same colour. Mixing from the label's already softened text would take 0.62 down to about
    // 0.38. The colours are fixed values, so they stay until the next call.
    const QPalette base = QApplication::palette(label);
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, secondaryColour(base, group));
        palette.setColor(group, QPalette::Text, secondaryColour(base, group));
    }
    label->setPalette(palette);
}

Header::Header(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , subtitle_(new QLabel(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    title_->setFont(scaled(font(), 28, true));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setWordWrap(true);
    subtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    subtitle_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    makeSecondary(subtitle_);
    title_->setObjectName(QStringLiteral("headerTitle"));
    subtitle_->setObjectName(QStringLiteral("headerSubtitle"));
    stack->addWidget(title_);
    stack->addWidget(subtitle_);
}

void Header::set(const QString& title, const QString& subtitle) {
    if (title_->text() != title) {
        title_->setText(title);
    }
    if (subtitle_->text() != subtitle) {
        subtitle_->setText(subtitle);
    }
    // A hidden subtitle also drops out of the layout, so no gap is left under a title that stands
    // alone.
    subtitle_->setVisible(!subtitle.isEmpty());
}

Card::Card(QWidget* parent, int spacing)
    : QFrame(parent)
    , body_(new QVBoxLayout(this)) {
    body_->setContentsMargins(18, 18, 18, 18);
    body_->setSpacing(spacing);
    // Keeps the contents together at the top when the card is given more height than they need.
    body_->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), palette());
}

// The path is also filled with the painter's current brush when it is stroked, so the caller
// passes a painter without a brush. Pen and render hint are restored on return.
void paintCard(QPainter& painter, const QRectF& rect, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The stroke is centred on the outline, so the shape is inset by half its width.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(shape, palette.color(QPalette::Window));
    // At weight 0.2 the outline stays near the window colour: black on white gives 0.8, a light
    // grey.
    painter.setPen(QPen(mix(palette, 0.2), 1));
    painter.drawPath(shape);
    painter.restore();
}

Metric::Metric(QWidget* parent)
    : Card(parent, 7)
    , label_(new QLabel(this))
    , value_(new FitLabel(this)) {
    label_->setTextFormat(Qt::PlainText);
    makeSecondary(label_);
    value_->setTextFormat(Qt::PlainText);
    value_->setFont(scaled(font(), 22, true));
    // Ignoring the width hint keeps a long value from widening the card; FitLabel shrinks the text
    // instead.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Taken at the full font size, after the font is set, so the row keeps its height when a value
    // is drawn smaller.
    value_->setMinimumHeight(QFontMetrics(value_->font()).height());
    value_->setObjectName(QStringLiteral("metricValue"));
    label_->setObjectName(QStringLiteral("metricLabel"));
    body()->addWidget(label_);
    body()->addWidget(value_);
    // Replaces the policy set by Card, so that a metric keeps the height of its two lines.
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
