// How the window looks where a fault would not show in its behaviour: the
// selected segment stands out, days read alike everywhere, dialogs are
// dialogs, the failure text sits in a centred card, and cards mirror.

#include "model/dates.h"
#include "shell_support.h"
#include "ui/record_delegate.h"
#include "ui/task_model.h"
#include "ui_test.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace test_looks {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is first
// made linear, which is not proportional: 0.5 becomes about 0.214. The weights add up to 1, with
// green counting most.
double luminance(QColor colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    colour = colour.toRgb();
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The WCAG contrast ratio. It runs from 1 for equal luminance to 21 for black and white (1.05 /
// 0.05), and the order of the arguments does not matter. The added 0.05 keeps the divisor above
// zero.
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// The fill of a button, taken inside its border and before its text.
QColor fill(QWidget* button) {
    // The grabbed image is measured in device pixels. The inset of 6 is in logical pixels and has
    // to be scaled, to 12 at a ratio of 2, while the image's height is in device pixels already.
    const QImage image = button->grab().toImage();
    return image.pixelColor(int(6 * image.devicePixelRatio()), image.height() / 2);
}

// Searches all descendants of the window and returns the first visible dialog, or null if there is
// none. Hidden dialogs may still be children of the window, hence the visibility check.
QDialog* shownSheet(const Shell& shell) {
    for (auto* dialog : shell.window->findChildren<QDialog*>()) {
        if (dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

// The tests share one QApplication. A test that changes its style or layout direction therefore
// sets it back at the end, or later tests would run under the changed look.
class LooksTest final : public QObject {
    Q_OBJECT
private slots:
    void selectedSegmentStandsOut();
    void pickersShowTheListsDateStyle();
    void fileNameAlignsWithTheFields();
    void dialogsOfferNeitherMinimiseNorMaximise();
    void aboutsButtonsCarryNoIcons();
    void failureTextSitsInACentredCard();
    void documentCardsMirror();
};

void LooksTest::selectedSegmentStandsOut() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    shell.desk->beginRecord(false);
    shell.desk->setRecordMode(Mode::income);
    // The window is brought up to date with the desk here, so the colours below are those of
    // Income as the chosen mode.
    DeskDoor::notify(*shell.desk);
    QDialog* sheet = shownSheet(shell);
    QVERIFY(sheet);
    const QColor on = fill(sheet->findChild<QToolButton*>(QStringLiteral("mode-Income")));
    // Each segment that is off is compared with the one that is on. A ratio of 1 would mean they
    // cannot be told apart by brightness; a failure names the segment and its ratio.
    for (const char* off : {"mode-Record", "mode-Expense"}) {
        const double ratio =
            contrast(on, fill(sheet->findChild<QToolButton*>(QString::fromLatin1(off))));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(off).arg(ratio)));
    }
}

void LooksTest::pickersShowTheListsDateStyle() {
    // An hour is set too, yet the text expected below has only the day.
    const Instant due = *dates::instant([] {
        dates::Civil day;
        day.year = 2027;
        day.month = 4;
        day.day = 15;
        day.hour = 9;
        return day;
    }());
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    shell.desk->beginTask();
    shell.desk->setTaskDue(due);
    DeskDoor::notify(*shell.desk);
    auto* picker = shownSheet(shell)->findChild<QDateEdit*>(QStringLiteral("due"));
    // Two comparisons with different jobs: the first ties the picker to the formatter dueText(),
    // the second pins the wording, so that both cannot drift together unnoticed.
    QCOMPARE(picker->text(), ui::dueText(due));
    QCOMPARE(picker->text(), QStringLiteral("April 15, 2027"));
}

void LooksTest::fileNameAlignsWithTheFields() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    // The sheet's state is written directly, which skips choosing a file; the sheet appears once
    // notify() is called. The label then shows only the last component of the path.
    DeskDoor::state(*shell.desk).inputs = {"/tmp/receipt.pdf"};
    DeskDoor::state(*shell.desk).rec = entry("receipt", Category::receipts, nowYear());
    DeskDoor::state(*shell.desk).modal = Sheet::record;
    DeskDoor::notify(*shell.desk);
    QDialog* sheet = shownSheet(shell);
    auto* files = sheet->findChild<QLabel*>(QStringLiteral("files"));
    QVERIFY(files->isVisible());
    QCOMPARE(files->text(), QStringLiteral("receipt.pdf"));
    // geometry() is relative to the parent widget, so equal left edges mean alignment on screen
    // only as long as the label and the title field have the same parent.
    QCOMPARE(files->geometry().left(),
             sheet->findChild<QWidget*>(QStringLiteral("title"))->geometry().left());
}

void LooksTest::dialogsOfferNeitherMinimiseNorMaximise() {
    // One entry for each way of bringing up a dialog. The last one sets an issue on the desk
    // instead of opening a sheet, so that the failure alert is covered as well.
    const std::function<void(Desk&)> opens[] = {
        [](Desk& desk) { desk.newFirm(); },
        [](Desk& desk) { desk.beginRecord(false); },
        [](Desk& desk) { desk.beginTask(); },
        [](Desk& desk) { desk.openExport(true); },
        [](Desk& desk) {
            DeskDoor::state(desk).issue = "Could not save.";
            DeskDoor::notify(desk);
        },
    };
    for (const auto& open : opens) {
        // A new Shell for each entry, so shownSheet() cannot pick up the dialog of the entry
        // before.
        Shell shell;
        shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
        open(*shell.desk);
        QDialog* dialog = shownSheet(shell);
        QVERIFY(dialog);
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
                 qPrintable(dialog->objectName()));
        // Hints given explicitly, so the window manager adds none of its own.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        // Once CustomizeWindowHint is set, the close button has to be asked for by name, or the
        // title bar may come without one.
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        if (auto* alert = qobject_cast<QMessageBox*>(dialog)) {
            // The theme's warning sign or the built-in one, not Qt's bitmap.
            QCOMPARE(alert->icon(), QMessageBox::NoIcon);
            // A pixmap set by hand also makes icon() report NoIcon, so this check is what tells a
            // custom sign from no sign at all.
            QVERIFY(!alert->iconPixmap().isNull());
            QVERIFY(alert->button(QMessageBox::Ok)->icon().isNull());
        }
    }
}

void LooksTest::aboutsButtonsCarryNoIcons() {
    // A style that puts icons on standard buttons, as some desktops' do.
    class Iconic final : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        // Answers 1 for the single hint that asks for icons on dialog buttons and leaves the rest
        // to the wrapped style, so nothing else changes.
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* answer) const override {
            return hint == SH_DialogButtonBox_ButtonsHaveIcons
                       ? 1
                       : QProxyStyle::styleHint(hint, option, widget, answer);
        }
    };
    // The name is kept rather than a pointer, because setStyle() deletes the style it replaces.
    const QString original = QApplication::style()->name();
    // Set before the Shell is built, so the About dialog's buttons are created while the style
    // asks for icons. The application takes ownership of the style object.
    QApplication::setStyle(new Iconic(QStringLiteral("Fusion")));
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    shell.find<QAction>(QStringLiteral("about"))->trigger();
    auto* about = shell.window->findChild<QDialog*>(QStringLiteral("about"));
    QVERIFY(about && about->isVisible());
    const auto buttons = about->findChildren<QPushButton*>();
    // Without the count, the loop would pass just as well if no button were found.
    QCOMPARE(buttons.size(), 2);
    for (const QPushButton* button : buttons) {
        QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
    }
    about->close();
    QApplication::setStyle(original);
}

void LooksTest::failureTextSitsInACentredCard() {
    Shell shell;
    // The broken library has to be on disk before open(), which reads it at start-up.
    std::filesystem::create_directories(shell.root());
    {
        // The inner block closes the file, and so flushes it, before the library is opened.
        QFile index(QString::fromStdString((shell.root() / "library.json").string()));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("{ not a library");
    }
    shell.open();
    auto* trouble = shell.find<QLabel>(QStringLiteral("trouble"));
    QVERIFY(trouble->isVisible());
    QVERIFY(trouble->wordWrap());
    QWidget* card = trouble->parentWidget();
    QCOMPARE(card->objectName(), QStringLiteral("troubleCard"));
    // The card's position is relative to its parent, so its origin is mapped to the window. The
    // central widget's geometry is in window coordinates already, and the two centres can be
    // compared.
    const QRect inWindow(card->mapTo(shell.window.get(), QPoint()), card->size());
    const QPoint middle = shell.window->centralWidget()->geometry().center();
    // Centres are whole pixels, so odd and even sizes round differently; two pixels of slack allow
    // for that.
    QVERIFY(std::abs(inWindow.center().x() - middle.x()) <= 2);
    QVERIFY(std::abs(inWindow.center().y() - middle.y()) <= 2);
}

void LooksTest::documentCardsMirror() {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The direction belongs to the whole application and is set before the Shell, so the list
        // is laid out in it from the start.
        QApplication::setLayoutDirection(direction);
        Shell shell;
        Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
        firm.records = {entry("March rent", Category::receipts, nowYear())};
        shell.open({firm});
        shell.desk->show(Page::files);
        auto* list = shell.find<QListView>(QStringLiteral("records"));
        auto* delegate = qobject_cast<ui::RecordDelegate*>(list->itemDelegate());
        // The rectangles come from the delegate's own layout of the first row, as the card's
        // buttons are not child widgets that could be looked up by name.
        const auto buttons = delegate->buttons(list->model()->index(0, 0));
        QVERIFY(!buttons.empty());
        // The buttons sit at the trailing end of the card.
        const bool leading = buttons.front().rect.center().x() < list->viewport()->width() / 2;
        // Here "leading" means the left half of the viewport in both directions. In a viewport 800
        // wide, a button centred at 720 gives false, which is right for left-to-right; mirrored to
        // 80 it gives true.
        QCOMPARE(leading, direction == Qt::RightToLeft);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

QUILLBOX_UI_TEST(looks, LooksTest)

} // namespace test_looks
#include "test_looks.moc"
