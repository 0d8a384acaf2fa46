#include "ui/header.h"

#include "ui/colours.h"
#include "ui/fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillbox::ui {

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
    subtitle_->setVisible(!subtitle.isEmpty());
}

} // namespace quillbox::ui
