/*
 * Stacks a title over a subtitle and puts optional controls beside or under them in a grid.
 * setControls(), setRoom() and changes of width lead to arrange(), which weighs the room named by
 * the caller against the present width. The texts on show play no part in that choice.
 */
#include "ui/header.h"

#include "ui/colours.h"
#include "ui/fonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillbox::ui {

namespace {

constexpr int gap = 12;

} // namespace

Header::Header(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel)
    , subtitle_(new QLabel)
    , texts_(new QWidget(this))
    , grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(gap);
    grid_->setVerticalSpacing(gap);
    auto* stack = new QVBoxLayout(texts_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    title_->setParent(texts_);
    subtitle_->setParent(texts_);
    setScaledFont(title_, 28, true);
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
    grid_->addWidget(texts_, 0, 0);
    grid_->setColumnStretch(0, 1);
}

void Header::set(const QString& title, const QString& subtitle) {
    if (title_->text() != title) {
        title_->setText(title);
    }
    if (subtitle_->text() != subtitle) {
        subtitle_->setText(subtitle);
    }
    // A hidden subtitle takes neither height nor the spacing above it, so the title stands alone.
    subtitle_->setVisible(!subtitle.isEmpty());
}

void Header::setControls(QWidget* controls) {
    controls_ = controls;
    // The header becomes the parent and so deletes the controls along with itself.
    controls_->setParent(this);
    beside_ = false;
    arrange();
}

void Header::setRoom(int titles, int controls) {
    if (titles_ != titles || room_ != controls) {
        titles_ = titles;
        room_ = controls;
        arrange();
    }
}

void Header::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width decides the arrangement, so a change of height alone needs no work.
    if (event->size().width() != event->oldSize().width()) {
        arrange();
    }
}

void Header::arrange() {
    // setRoom() may come before setControls(): its numbers are kept and used once there are
    // controls.
    if (!controls_) {
        return;
    }
    // Titles of 400 and controls of 188 need 400 + 12 + 188 = 600 pixels: at 600 they stand side
    // by side, at 599 they do not.
    const bool beside = titles_ + gap + room_ <= width();
    // The second test matters for new controls: they are not in the grid yet and must be placed
    // even when the answer is still false.
    if (beside == beside_ && grid_->indexOf(controls_) >= 0) {
        return;
    }
    beside_ = beside;
    grid_->removeWidget(controls_);
    if (beside) {
        // The titles keep their width; the controls take the rest.
        texts_->setMinimumWidth(titles_);
        grid_->addWidget(controls_, 0, 1, Qt::AlignTop);
        grid_->setColumnStretch(1, 0);
    } else {
        // Drops the minimum set for the other arrangement, which would keep the header from
        // getting narrower than the titles.
        texts_->setMinimumWidth(0);
        grid_->addWidget(controls_, 1, 0);
    }
}

} // namespace quillbox::ui
