/*
 * Builds the fixed-width column once in the constructor and afterwards only brings it up to date.
 * Control runs one way round: a choice in the picker, a page button or the settings menu calls the
 * desk, and refresh() copies the desk's businesses, position and page back into the widgets.
 * refresh() blocks the widgets' signals while it writes, since a programmatic change would
 * otherwise reach the desk as if the user had made it. The page buttons, their symbols and the
 * desk's page list are matched by index.
 */
#include "ui/sidebar.h"

#include "desk/desk.h"
#include "ui/access.h"
#include "ui/colours.h"
#include "ui/eliding_picker.h"
#include "ui/follow.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/strings.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

namespace {

// Each arg() call fills the lowest marker left, in all three rules at once, so red, green and blue
// must be given in this order. The transparent border holds the place of the focus border, so a
// button does not change size when it gains focus.
QString pageButtonStyle() {
    const QColor shade = accent();
    // One focus ring, the border: no style-drawn focus rectangle inside it.
    return QStringLiteral("QPushButton { text-align: left; padding: 9px; outline: none; "
                          "border: 1px solid transparent; border-radius: 8px; "
                          "background: transparent; font-weight: 500; }"
                          "QPushButton:hover { background: rgba(%1, %2, %3, 0.08); }"
                          "QPushButton:checked { background: rgba(%1, %2, %3, 0.18); }"
                          "QPushButton:focus { border: 1px solid rgba(%1, %2, %3, 0.85); }")
        .arg(shade.red())
        .arg(shade.green())
        .arg(shade.blue());
}

// A row of an icon and a text, as one label would show them.
QWidget* iconRow(std::string_view symbol, QLabel* text, QWidget* parent) {
    // The icon's side is the text's line height at this moment, so the caller sets the label's
    // font first. The label may come without a parent: the row adopts it below.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto* image = new QLabel(row);
    const int side = text->fontMetrics().height();
    // Drawn in the text's colour, again whenever that changes.
    followColours(text, [image, text, name = std::string(symbol), side] {
        image->setPixmap(
            icon(name, text->palette().color(QPalette::WindowText)).pixmap(side, side));
    });
    image->setFixedSize(side, side);
    text->setParent(row);
    layout->addWidget(image);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

Sidebar::Sidebar(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , picker_(new ElidingPicker(this)) {
    installAccess();
    // Provisional: the width is set again below, once the buttons exist and can be measured.
    setFixedWidth(222);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Quillbox"));
    setScaledFont(title, 17, true);
    stack->addWidget(iconRow("books.vertical.fill", title, this));

    // The picker's label is not shown, but names the picker for assistive tools.
    auto* pickerLabel = new QLabel(QCoreApplication::translate("Sidebar", "Business"), this);
    // A buddy ties the label to the picker even while the label is hidden.
    pickerLabel->setBuddy(picker_);
    pickerLabel->hide();
    namePicker(picker_, pickerLabel->text());
    picker_->setObjectName(QStringLiteral("firmPicker"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    picker_->setMinimumHeight(picker_->sizeHint().height() + 4);
    stack->addWidget(picker_);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, and emits it
    // also when the current entry is chosen again.
    connect(picker_, &QComboBox::activated, this, [this](int position) {
        if (position >= 0) {
            desk_.select(position);
        }
    });

    // The page buttons are the tabs of one page list.
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("pageList"));
    tabs->setAccessibleName(QCoreApplication::translate("Sidebar", "Pages"));
    makePageList(tabs);
    auto* list = new QVBoxLayout(tabs);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    const QString style = pageButtonStyle();
    // The symbols below and pages_ hold five entries in the order of allPages; a page added there
    // needs a symbol and a slot at the same index.
    for (std::size_t i = 0; i < allPages.size(); ++i) {
        const Page page = allPages[i];
        static constexpr std::array<std::string_view, 5> symbols{
            "square.grid.2x2", "folder", "checklist", "shippingbox", "archivebox"};
        auto* button = new QPushButton(icon(symbols[i]), said(name(page)), tabs);
        makePageTab(button);
        // Built from the untranslated name, so the object name stays the same in every language
        // while the button's text changes.
        button->setObjectName(QStringLiteral("page-") + qs(name(page)));
        button->setCheckable(true);
        button->setFlat(true);
        button->setStyleSheet(style);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Every change of the check state (a click, the keyboard, an assistive
        // tool's toggle) goes to the desk; refresh blocks these signals. A
        // current page that is unchecked is shown afresh, which checks it again.
        connect(button, &QPushButton::toggled, this, [this, page](bool on) {
            // With page A current, clicking B turns B on and shows B. Clicking A itself turns A
            // off, yet A is still the desk's page, so it is shown again. A button that goes off
            // while another page is current is ignored.
            if (on || desk_.state().page == page) {
                desk_.show(page);
            }
        });
        list->addWidget(button);
        pages_[i] = button;
    }
    stack->addWidget(tabs);
    stack->addStretch(1);

    auto* settings =
        new QPushButton(QCoreApplication::translate("Sidebar", "Business settings"), this);
    settings->setObjectName(QStringLiteral("settingsMenu"));
    auto* menu = new QMenu(settings);
    menu->setObjectName(QStringLiteral("settings"));
    // Passing the sidebar as the receiver ends the connection with it. The references captured
    // here are used only while the constructor runs; the actions themselves capture just the
    // sidebar.
    const auto item = [&](const QString& text, const char* objectName, auto action) {
        QAction* entry = menu->addAction(text, this, action);
        entry->setObjectName(QString::fromLatin1(objectName));
    };
    item(QCoreApplication::translate("Sidebar", "Edit business"), "editBusiness", [this] {
        // Without a current business the command does nothing.
        if (const Firm* firm = desk_.current()) {
            desk_.editFirm(*firm);
        }
    });
    item(QCoreApplication::translate("Sidebar", "Add a business"), "menuAddBusiness",
         [this] { desk_.newFirm(); });
    item(QCoreApplication::translate("Sidebar", "Open a starter plan…"), "menuOpenPlan",
         [this] { desk_.openPlan(); });
    menu->addSeparator();
    item(QCoreApplication::translate("Sidebar", "Back up this business…"), "menuBackup",
         [this] { desk_.openExport(true); });
    item(QCoreApplication::translate("Sidebar", "Restore as new business…"), "menuRestore",
         [this] { desk_.restore(); });
    menu->addSeparator();
    item(QCoreApplication::translate("Sidebar", "Check library…"), "menuCheckLibrary",
         [this] { desk_.checkLibrary(); });
    settings->setMenu(menu);
    // Less inset than other buttons: the sidebar's width is fixed, and the
    // text must fit at large fonts.
    settings->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 8px; }"));
    stack->addWidget(settings);
    // Wider only when a language's names need it at a large font.
    int widest = settings->sizeHint().width();
    for (const QPushButton* button : pages_) {
        widest = std::max(widest, button->sizeHint().width());
    }
    // Adds the stack's left and right margins of 18 each: a widest button of 180 needs 216 and
    // leaves the column at 222, while one of 210 makes it 246. Change the 18 here together with
    // the stack's margins.
    setFixedWidth(std::max(222, widest + 2 * 18));

    auto* stored = new QLabel(QCoreApplication::translate("Sidebar", "Stored on this computer"));
    setScaledFont(stored, 12, false);
    makeSecondary(stored);
    // Wraps under a large font rather than losing its end.
    stored->setWordWrap(true);
    stack->addWidget(iconRow("lock", stored, this));
}

void Sidebar::refresh() {
    {
        const QSignalBlocker blocker(picker_);
        const int count = int(desk_.firms().size());
        // Rows are reused by position rather than rebuilt. When A, B, C becomes A, C, the last row
        // is removed and the second is renamed to C.
        while (picker_->count() > count) {
            picker_->removeItem(picker_->count() - 1);
        }
        for (int i = 0; i < count; ++i) {
            const QString text = qs(desk_.firms()[std::size_t(i)].name);
            if (i < picker_->count()) {
                if (picker_->itemText(i) != text) {
                    picker_->setItemText(i, text);
                }
            } else {
                picker_->addItem(text);
            }
        }
        // Checked after the rows are in place, since removing rows, or adding the first one, can
        // move the combo box's index by itself. A position past the end shows no selection.
        if (picker_->currentIndex() != desk_.state().pos) {
            picker_->setCurrentIndex(desk_.state().pos < count ? desk_.state().pos : -1);
        }
    }
    for (std::size_t i = 0; i < allPages.size(); ++i) {
        const bool shown = allPages[i] == desk_.state().page;
        if (pages_[i]->isChecked() == shown) {
            continue;
        }
        // Without the block, checking the button here would call show() on the desk from inside a
        // refresh.
        const QSignalBlocker blocker(pages_[i]);
        pages_[i]->setChecked(shown);
        // A tab's selection is its check state; tools hear of it as such.
        QAccessible::State changed;
        // The event carries which states changed, not their new values, so this is set for a tab
        // that loses its selection too.
        changed.selected = true;
        QAccessibleStateChangeEvent event(pages_[i], changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace quillbox::ui
