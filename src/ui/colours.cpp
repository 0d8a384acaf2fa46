/*
 * Derives the text, link and button colours from a palette and one fixed blue. The link colour is
 * found by trying mixes against the contrast measure, while secondary text is a fixed mix of the
 * text and window colours. Labels are coloured again through followPalette() when the
 * application's palette changes; a button's style sheet is built once, from the accent alone.
 */
#include "ui/colours.h"

#include "ui/follow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace quillbox::ui {

QColor accent() {
    return QColor::fromRgbF(0.16f, 0.41f, 0.82f, 1.0f);
}

double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            // Turns an sRGB channel into linear light, with a straight line near black and a power
            // curve above it, so that the weighted sum below is a luminance.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
               0.0722 * channel(rgb.blueF());
    };
    // The 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21. Dividing
    // the larger by the smaller makes the order of the arguments irrelevant.
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

QColor linkColour(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor window = palette.color(group, QPalette::Window);
    const QColor base = palette.color(group, QPalette::Base);
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor blue = accent();
    // Steps of a twentieth towards the text: the first that reads on both.
    for (int step = 0; step <= 20; ++step) {
        // Step 0 is the plain accent, step 5 lies a quarter of the way (t = 0.25) and step 20 is
        // the text colour itself.
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(blue.redF() * (1 - t) + text.redF() * t),
                                              float(blue.greenF() * (1 - t) + text.greenF() * t),
                                              float(blue.blueF() * (1 - t) + text.blueF() * t));
        if (contrast(mixed, window) >= 4.5 && contrast(mixed, base) >= 4.5) {
            return mixed;
        }
    }
    // Reached when even the text colour falls short of 4.5 on one of the two backgrounds.
    return text;
}

QColor textMix(const QPalette& palette, double weight, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor back = palette.color(group, QPalette::Window);
    // The alpha of both colours is left out, so the result is opaque. Black text on white at
    // weight 0.62 gives 0.38 in each channel.
    return QColor::fromRgbF(float(text.redF() * weight + back.redF() * (1 - weight)),
                            float(text.greenF() * weight + back.greenF() * (1 - weight)),
                            float(text.blueF() * weight + back.blueF() * (1 - weight)));
}

QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group) {
    return textMix(palette, 0.62, group);
}

namespace {

void setSecondary(QLabel* label) {
    // The mix starts from the application's palette for labels. Starting from the label's own
    // would mix twice on a second call, leaving a text weight of 0.62 * 0.62, about 0.38.
    const QPalette base = QApplication::palette(label);
    QPalette palette = label->palette();
    // The disabled group is left out, so a disabled label keeps the colour it had.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, secondaryColour(base, group));
        palette.setColor(group, QPalette::Text, secondaryColour(base, group));
    }
    label->setPalette(palette);
}

} // namespace

void makeSecondary(QLabel* label) {
    // One follower per label, however often it is made secondary.
    static const char* const followed = "quillboxSecondaryFollowed";
    if (label->property(followed).toBool()) {
        setSecondary(label);
        return;
    }
    label->setProperty(followed, true);
    // followPalette() calls the function at once, so this also colours the label the first time.
    // The follower is a child of the label, so the captured pointer is not used after the label is
    // gone.
    followPalette(label, [label] { setSecondary(label); });
}

void makeProminent(QPushButton* button) {
    const QColor fill = accent();
    button->setProperty("prominent", true);
    // Among rules of equal weight the last one wins, so the disabled look stands at the end and
    // overrides the others.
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

} // namespace quillbox::ui
