// Moving between businesses and pages: what is shown, and what each move clears.

#include "shell_support.h"
#include "ui_test.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace test_navigation {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// The businesses share a name, so only their position tells them apart. The first is a
// partnership, which settingsMenuItems() expects to find in the edit sheet.
std::vector<Firm> twoFirms() {
    return {Firm::init("Harbor Books", Structure::partnership, ""),
            Firm::init("Harbor Books", StructureTerm::fromToken(""), "")};
}

// Puts filter values and a notice in place, as earlier actions would.
void dirty(Desk& desk) {
    // Everything set here has its check in expectClean(). A further value that a move should clear
    // has to be added to both, or its reset goes unnoticed.
    desk.setQuery("rent");
    desk.setCategory(Category::receipts);
    desk.setAllYears(true);
    DeskDoor::state(desk).banner = "Saved 2 verified copies. Your originals are unchanged.";
    DeskDoor::notify(desk);
}

void expectClean(const Desk& desk) {
    QCOMPARE(desk.state().query, std::string());
    QVERIFY(!desk.state().cat);
    QVERIFY(!desk.state().allYears);
    QCOMPARE(desk.state().banner, std::string());
}

// The search starts at the parent of the page stack, since the header is not on a page but lies
// outside the stack.
QString headerTitle(const Shell& shell) {
    return shell.find<QWidget>(QStringLiteral("pages"))
        ->parentWidget()
        ->findChild<QLabel*>(QStringLiteral("headerTitle"))
        ->text();
}

} // namespace

class NavigationTest final : public QObject {
    Q_OBJECT
private slots:
    void pickerSelectsByPositionAndResets();
    void refreshNeverActsAsAChoice();
    void pageButtonsShowThePageAndReset();
    void noticeRowFollowsTheBanner();
    void settingsMenuItems();
    void pageChangeTakesTheClearButtonAway();
};

void NavigationTest::pickerSelectsByPositionAndResets() {
    Shell shell;
    shell.open(twoFirms());
    auto* picker = shell.find<QComboBox>(QStringLiteral("firmPicker"));
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->currentIndex(), 0);
    // Leaves Overview first; otherwise the check for Page::home below would hold without any
    // reset.
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("page-Checklist")), Qt::LeftButton);
    dirty(*shell.desk);
    // Two businesses of the same name: the choice goes by position.
    picker->setFocus();
    // On a closed combo box Down moves from the first entry to the second and counts as a choice
    // by the user, unlike an index set by the program.
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(shell.desk->state().pos, 1);
    QCOMPARE(shell.desk->state().page, Page::home);
    expectClean(*shell.desk);
    QCOMPARE(headerTitle(shell), QStringLiteral("Harbor Books"));
}

void NavigationTest::refreshNeverActsAsAChoice() {
    Shell shell;
    shell.open(twoFirms());
    DeskDoor::state(*shell.desk).page = Page::tax;
    dirty(*shell.desk);
    // The position changes in the state, not through the picker. The picker has to follow to index
    // 1, but must not report that as a choice: doing so would reset the page to Overview and clear
    // the query, as in the test above.
    DeskDoor::state(*shell.desk).pos = 1;
    DeskDoor::notify(*shell.desk);
    QCOMPARE(shell.find<QComboBox>(QStringLiteral("firmPicker"))->currentIndex(), 1);
    QCOMPARE(shell.desk->state().page, Page::tax);
    QCOMPARE(shell.desk->state().query, std::string("rent"));
}

void NavigationTest::pageButtonsShowThePageAndReset() {
    // Overview comes last because the window starts there, so each row is a real change of page.
    // Its title is the name of the business, where the other pages show their own.
    const struct {
        const char* button;
        Page page;
        const char* title;
    } cases[] = {{"page-Documents", Page::files, "Documents"},
                 {"page-Checklist", Page::tasks, "Checklist"},
                 {"page-Tax packet", Page::tax, "Tax packet"},
                 {"page-Archive", Page::trash, "Archive"},
                 {"page-Overview", Page::home, "Harbor Books"}};
    Shell shell;
    shell.open(twoFirms());
    for (const auto& c : cases) {
        // Filters and notice are put back before every click, so each row proves its own reset
        // rather than the first one's.
        dirty(*shell.desk);
        QTest::mouseClick(shell.find<QPushButton>(QString::fromUtf8(c.button)), Qt::LeftButton);
        QCOMPARE(shell.desk->state().page, c.page);
        // A change of page leaves the chosen business alone.
        QCOMPARE(shell.desk->state().pos, 0);
        expectClean(*shell.desk);
        QCOMPARE(headerTitle(shell), QString::fromUtf8(c.title));
        // Looks at all the page buttons, so that exactly one is checked: the new page's button is
        // on and the old one's is off.
        for (const Page each : allPages) {
            const auto* button =
                shell.find<QPushButton>(QStringLiteral("page-") + QString::fromUtf8(name(each)));
            QCOMPARE(button->isChecked(), each == c.page);
        }
    }
    // The page already shown clears the filters again.
    dirty(*shell.desk);
    // Clicking a checked button could switch it off; the page button must stay checked, because
    // its page is still shown.
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("page-Overview")), Qt::LeftButton);
    expectClean(*shell.desk);
    QVERIFY(shell.find<QPushButton>(QStringLiteral("page-Overview"))->isChecked());
}

void NavigationTest::noticeRowFollowsTheBanner() {
    Shell shell;
    shell.open(twoFirms());
    auto* notice = shell.find<QWidget>(QStringLiteral("banner"));
    QVERIFY(!notice->isVisible());
    // Only the text is set. The row has no switch of its own: it shows while the banner has text
    // and hides when that is empty.
    DeskDoor::state(*shell.desk).banner = "Backup verified and restored as a separate business.";
    DeskDoor::notify(*shell.desk);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("bannerText"))->text(),
             QStringLiteral("Backup verified and restored as a separate business."));
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("dismissBanner")), Qt::LeftButton);
    // The button works through the desk: it empties the banner there, and the row goes away as a
    // result.
    QCOMPARE(shell.desk->state().banner, std::string());
    QVERIFY(!notice->isVisible());
}

void NavigationTest::settingsMenuItems() {
    Shell shell;
    shell.open(twoFirms());
    QMenu* menu = shell.find<QPushButton>(QStringLiteral("settingsMenu"))->menu();
    QVERIFY(menu);
    // Separators are listed as "-", so the comparison covers the groups as well as the order.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(items, (QStringList{QStringLiteral("Edit business"), QStringLiteral("Add a business"),
                                 QStringLiteral("Open a starter plan…"), QStringLiteral("-"),
                                 QStringLiteral("Back up this business…"),
                                 QStringLiteral("Restore as new business…"), QStringLiteral("-"),
                                 QStringLiteral("Check library…")}));
    // Finds the entry by object name, which does not depend on the shown text or its language.
    const auto trigger = [&](const char* name) {
        menu->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    trigger("menuBackup");
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::exporting));
    QVERIFY(shell.desk->state().backup);
    // Each sheet is dismissed before the next entry is triggered, so the modal value checked next
    // belongs to that entry alone.
    shell.desk->dismiss();
    trigger("editBusiness");
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::firm));
    QVERIFY(shell.desk->state().editing);
    // The sheet starts from the selected business and not from a blank one: the structure is that
    // of the first firm.
    QCOMPARE(shell.desk->state().firm.structure, StructureTerm(Structure::partnership));
    shell.desk->dismiss();
    trigger("menuRestore");
    // Restoring first asks for a folder, exactly once, through the platform.
    QCOMPARE(shell.platform.asked.size(), std::size_t(1));
    QVERIFY(shell.platform.asked[0].folders);
}

void NavigationTest::pageChangeTakesTheClearButtonAway() {
    Shell shell;
    shell.open(twoFirms());
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("page-Documents")), Qt::LeftButton);
    auto* search = shell.find<QLineEdit>(QStringLiteral("search"));
    // The clear button is the field's one side widget; it fades in and out.
    QWidget* clear = nullptr;
    // The button's class is private to Qt, so it is recognised by its opacity property, which the
    // fade animates. Children without that property are passed over.
    for (auto* side : search->findChildren<QWidget*>()) {
        clear = side->property("opacity").isValid() ? side : clear;
    }
    // Stops here if no such child exists, as the lambda below would otherwise read through a null
    // pointer.
    QVERIFY(clear);
    const auto opacity = [clear] { return clear->property("opacity").toDouble(); };
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("rent"));
    // The button fades in over some time, so the test waits until it is practically opaque. Only
    // then does its later disappearance mean anything.
    QTRY_VERIFY(opacity() > 0.99);
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("page-Checklist")), Qt::LeftButton);
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("page-Documents")), Qt::LeftButton);
    QCOMPARE(search->text(), QString());
    // The text is empty at once but the button fades, so its opacity is awaited down to zero. A
    // button stuck halfway would fail here.
    QTRY_COMPARE(opacity(), 0.0);
}

QUILLBOX_UI_TEST(navigation, NavigationTest)

} // namespace test_navigation
#include "test_navigation.moc"
