#include "ui/colours.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace quillbox::ui {

QColor accent() {
    return QColor::fromRgbF(0.19f, 0.46f, 0.89f, 1.0f);
}

QColor textMix(const QPalette& palette, double weight, QPalette::ColorGroup group) {
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor back = palette.color(group, QPalette::Window);
    return QColor::fromRgbF(float(text.redF() * weight + back.redF() * (1 - weight)),
                            float(text.greenF() * weight + back.greenF() * (1 - weight)),
                            float(text.blueF() * weight + back.blueF() * (1 - weight)));
}

QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group) {
    return textMix(palette, 0.62, group);
}

void makeSecondary(QLabel* label) {
    const QPalette base = QApplication::palette(label);
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, secondaryColour(base, group));
        palette.setColor(group, QPalette::Text, secondaryColour(base, group));
    }
    label->setPalette(palette);
}

void makeProminent(QPushButton* button) {
    const QColor fill = accent();
    button->setProperty("prominent", true);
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
