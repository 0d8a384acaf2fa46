#include "ui/start_screen.h"

#include "desk/desk.h"
#include "ui/card.h"
#include "ui/colours.h"
#include "ui/flow_row.h"
#include "ui/follow.h"
#include "ui/header.h"
#include "ui/icons.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace quillbox::ui {

namespace {

QLabel* iconLabel(std::string_view symbol, int side, const QColor& tint, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Drawn again when the palette changes: without a tint, in its text colour.
    followPalette(label, [label, name = std::string(symbol), side, tint] {
        label->setPixmap(icon(name, tint).pixmap(side, side));
    });
    label->setFixedSize(side, side);
    return label;
}

// `card` centred in `screen`, which scrolls when it is too small for it.
void centre(QWidget* card, QWidget* screen) {
    auto* content = new QWidget;
    auto* centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    // Stretches around the card rather than an alignment: an aligned item
    // would get the height its wrapped texts need at the full width.
    auto* middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addWidget(card);
    middle->addStretch(1);
    centre->addStretch(1);
    centre->addLayout(middle);
    centre->addStretch(1);
    auto* area = new QScrollArea(screen);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* whole = new QVBoxLayout(screen);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(area);
}

} // namespace

StartScreen::StartScreen(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk) {
    auto* card = new Card(this, 22);
    card->setObjectName(QStringLiteral("startCard"));
    // At most 610 wide; the window's content is never narrower than 940.
    card->setFixedWidth(610);
    // The card's own inset is 18; the stack inside it is padded by 32 more.
    card->body()->setContentsMargins(50, 50, 50, 50);
    // The card is exactly as tall as its wrapped content; an aligned body
    // would be measured at its preferred width and come out short.
    card->body()->setAlignment(Qt::Alignment());
    auto* stack = card->body();

    // Size 52 in the body-relative scale of the fonts.
    const int iconSide = std::max(40, fontMetrics().height() * 52 / 17);
    stack->addWidget(iconLabel("folder.badge.plus", iconSide, accent(), card));

    auto* header = new Header(card);
    header->set(QCoreApplication::translate("StartScreen", "Your business, on this computer"),
                QCoreApplication::translate(
                    "StartScreen", "Keep the records you need throughout the year. Start with a "
                                   "business name, then add documents and dates as you go."));
    stack->addWidget(header);

    // The buttons wrap onto a second line when a large font needs it.
    auto* buttons = new FlowRow(8);
    auto* add = new QPushButton(QCoreApplication::translate("StartScreen", "Add a business"), card);
    add->setObjectName(QStringLiteral("addBusiness"));
    makeProminent(add);
    auto* plan =
        new QPushButton(QCoreApplication::translate("StartScreen", "Open a starter plan…"), card);
    plan->setObjectName(QStringLiteral("openPlan"));
    auto* restore =
        new QPushButton(QCoreApplication::translate("StartScreen", "Restore backup…"), card);
    restore->setObjectName(QStringLiteral("restoreBackup"));
    for (QPushButton* button : {add, plan, restore}) {
        button->setMinimumHeight(button->sizeHint().height() + 6);
        buttons->addWidget(button);
    }
    stack->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { desk_.newFirm(); });
    connect(plan, &QPushButton::clicked, this, [this] { desk_.openPlan(); });
    connect(restore, &QPushButton::clicked, this, [this] { desk_.restore(); });

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    auto* local = new QHBoxLayout;
    local->setSpacing(8);
    local->addWidget(iconLabel("lock.shield", fontMetrics().height(), QColor(), card), 0,
                     Qt::AlignTop);
    auto* localText = new QLabel(
        QCoreApplication::translate(
            "StartScreen", "No sign-in or server. Files stay in this user’s local library on this "
                           "computer."),
        card);
    localText->setWordWrap(true);
    local->addWidget(localText, 1);
    stack->addLayout(local);

    auto* advice =
        new QLabel(QCoreApplication::translate(
                       "StartScreen", "Use a private user account and full-disk encryption. "
                                      "Back up each business regularly. Quillbox does not "
                                      "file returns or send documents."),
                   card);
    advice->setWordWrap(true);
    makeSecondary(advice);
    stack->addWidget(advice);

    // The card grows with the font; when the window is too short for it,
    // the screen scrolls.
    centre(card, this);
}

TroubleScreen::TroubleScreen(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , statement_(new QLabel) {
    auto* card = new Card(this, 22);
    card->setObjectName(QStringLiteral("troubleCard"));
    card->setFixedWidth(610);
    card->body()->setContentsMargins(32, 32, 32, 32);
    card->body()->setAlignment(Qt::Alignment());
    auto* stack = card->body();

    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    const int side = fontMetrics().height() * 3 / 2;
    line->addWidget(iconLabel("exclamationmark.triangle.fill", side, QColor(), card), 0,
                    Qt::AlignTop);
    statement_->setParent(card);
    statement_->setObjectName(QStringLiteral("trouble"));
    statement_->setTextFormat(Qt::PlainText);
    statement_->setWordWrap(true);
    statement_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    statement_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(statement_, 1);
    stack->addLayout(line);

    auto* buttons = new FlowRow(8);
    auto* reveal =
        new QPushButton(QCoreApplication::translate("StartScreen", "Show library folder"), card);
    reveal->setObjectName(QStringLiteral("troubleReveal"));
    makeProminent(reveal);
    // Faces of the Help menu's and the File menu's commands.
    auto* help = new QPushButton(QCoreApplication::translate("StartScreen", "Quillbox Help"), card);
    help->setObjectName(QStringLiteral("troubleHelp"));
    auto* quit = new QPushButton(QCoreApplication::translate("StartScreen", "Quit"), card);
    quit->setObjectName(QStringLiteral("troubleQuit"));
    for (QPushButton* button : {reveal, help, quit}) {
        button->setMinimumHeight(button->sizeHint().height() + 6);
        buttons->addWidget(button);
    }
    stack->addLayout(buttons);
    connect(reveal, &QPushButton::clicked, this, [this] { desk_.revealLibrary(); });
    centre(card, this);
}

void TroubleScreen::refresh() {
    const QString text = qs(desk_.state().trouble);
    if (statement_->text() != text) {
        statement_->setText(text);
    }
}

} // namespace quillbox::ui
