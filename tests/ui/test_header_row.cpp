// The business area's header row: titles, the year picker and the entry
// buttons per page, and the Ctrl+I shortcut of "Add files…".

#include "model/tables.h"
#include "shell_support.h"
#include "ui_test.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace test_header_row {

using namespace quillbox;
using namespace quillbox::test;

namespace {

QStringList items(const QComboBox* picker) {
    QStringList shown;
    for (int i = 0; i < picker->count(); ++i) {
        shown << picker->itemText(i);
    }
    return shown;
}

// Builds the list the picker should show, newest first: every year from two ahead of now down to
// 2000, plus `extra`. If now is 2026, that is 2028 to 2000, 29 items; 1999 would come last and
// 2031 first. Nothing removes duplicates, so `extra` must lie outside the range.
QStringList offered(std::initializer_list<std::int64_t> extra) {
    std::vector<std::int64_t> years(extra);
    for (std::int64_t year = nowYear() + 2; year >= 2000; --year) {
        years.push_back(year);
    }
    // Sorting through reverse iterators gives descending order.
    std::sort(years.rbegin(), years.rend());
    QStringList shown;
    for (const std::int64_t year : years) {
        shown << QString::number(year);
    }
    return shown;
}

} // namespace

class HeaderRowTest final : public QObject {
    Q_OBJECT
private slots:
    void controlsAndTitlesPerPage();
    void yearPickerOffersTheRangeAndAStoredYear();
    void ctrlIStartsAnImportOnlyWhereAddFilesShows();
};

// One window goes through all the pages, so this also checks that the header follows a page change
// and keeps nothing from the page before.
void HeaderRowTest::controlsAndTitlesPerPage() {
    // The overview has the business's name as its title, with structure and place below. The other
    // pages put their own name first and the business below it.
    const struct {
        Page page;
        const char* title;
        const char* subtitle;
        bool year;
        bool entries;
    } cases[] = {
        {Page::home, "Harbor Books", "Partnership  ·  Austin, Texas", true, true},
        {Page::files, "Documents", "Harbor Books", true, true},
        {Page::tasks, "Checklist", "Harbor Books", false, false},
        {Page::tax, "Tax packet", "Harbor Books", true, false},
        {Page::trash, "Archive", "Harbor Books", true, false},
    };
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "Austin, Texas")});
    // The labels are searched for from the parent of `pages`, not from the whole window, which
    // keeps the search to the business area.
    auto* area = shell.find<QWidget>(QStringLiteral("pages"))->parentWidget();
    for (const auto& c : cases) {
        shell.desk->show(c.page);
        QCOMPARE(area->findChild<QLabel*>(QStringLiteral("headerTitle"))->text(),
                 QString::fromUtf8(c.title));
        QCOMPARE(area->findChild<QLabel*>(QStringLiteral("headerSubtitle"))->text(),
                 QString::fromUtf8(c.subtitle));
        QCOMPARE(shell.find<QWidget>(QStringLiteral("yearPicker"))->isVisible(), c.year);
        QCOMPARE(shell.find<QWidget>(QStringLiteral("newEntry"))->isVisible(), c.entries);
        QCOMPARE(shell.find<QWidget>(QStringLiteral("addFiles"))->isVisible(), c.entries);
    }
    // The overview's subtitle leaves out what is empty.
    const struct {
        const char* structure;
        const char* location;
        const char* subtitle;
    } subtitles[] = {{"Partnership", "", "Partnership"}, {"", "", ""}, {"", "Ohio", "Ohio"}};
    for (const auto& s : subtitles) {
        // With only one part present the separating dot goes too: "Partnership" and no place gives
        // just "Partnership".
        DeskDoor::setFirms(
            *shell.desk,
            {Firm::init("Harbor Books", StructureTerm::fromToken(s.structure), s.location)});
        // The loop above ended on the archive page, whose subtitle is the business's name, so the
        // overview has to be shown again.
        shell.desk->show(Page::home);
        QCOMPARE(area->findChild<QLabel*>(QStringLiteral("headerSubtitle"))->text(),
                 QString::fromUtf8(s.subtitle));
    }
}

void HeaderRowTest::yearPickerOffersTheRangeAndAStoredYear() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    auto* picker = shell.find<QComboBox>(QStringLiteral("yearPicker"));
    QCOMPARE(picker->width(), 125);
    QCOMPARE(items(picker), offered({}));
    QCOMPARE(items(picker).first(), QString::number(nowYear() + 2));
    QCOMPARE(items(picker).last(), QStringLiteral("2000"));
    QCOMPARE(picker->currentText(), QString::number(nowYear()));

    const struct {
        std::int64_t year;
        QStringList items;
    } stored[] = {{1999, offered({1999})}, {nowYear() + 5, offered({nowYear() + 5})}};
    // Both years go through the same picker. The second list no longer holds 1999, which shows
    // that an out-of-range year is offered only while it is the one selected.
    for (const auto& s : stored) {
        shell.desk->setYear(s.year);
        DeskDoor::notify(*shell.desk);
        QCOMPARE(items(picker), s.items);
        QCOMPARE(picker->currentText(), QString::number(s.year));
        QCOMPARE(shell.desk->state().year, s.year); // a refresh never writes back
    }

    // The user's choice sets the year; the out-of-range one then goes.
    picker->setFocus();
    // The loop left nowYear() + 5 selected at the top of the list, so one Down reaches nowYear() +
    // 2. If now is 2026, that is from 2031 to 2028.
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(shell.desk->state().year, nowYear() + 2);
    QCOMPARE(items(picker), offered({}));
}

void HeaderRowTest::ctrlIStartsAnImportOnlyWhereAddFilesShows() {
    const struct {
        Page page;
        bool live;
    } cases[] = {{Page::home, true},
                 {Page::files, true},
                 {Page::tasks, false},
                 {Page::tax, false},
                 {Page::trash, false}};
    for (const auto& c : cases) {
        // A new Shell for each page starts with no questions asked, so a count of one belongs to
        // this page's key press.
        Shell shell;
        shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
        shell.desk->show(c.page);
        shell.window->activateWindow();
        // Qt matches a window's shortcuts only while that window is active, so the key must not be
        // sent before this.
        QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
        // Through the window system, as a key press arrives, so shortcuts apply.
        QTest::keyClick(shell.window->windowHandle(), Qt::Key_I, Qt::ControlModifier);
        // The shortcut is the File menu's "Add files…", the button's own action.
        QCOMPARE(shell.find<QPushButton>(QStringLiteral("addFiles"))->isVisible(), c.live);
        if (c.live) {
            // The question may come a few turns of the event loop later, hence the retry. Exactly
            // one also shows that the menu entry and the button do not both answer the key.
            QTRY_COMPARE(shell.platform.asked.size(), std::size_t(1));
            QVERIFY(!shell.platform.asked[0].folders);
            QVERIFY(shell.platform.asked[0].several);
        } else {
            QVERIFY(shell.platform.asked.empty());
        }
    }
}

QUILLBOX_UI_TEST(header_row, HeaderRowTest)

} // namespace test_header_row
#include "test_header_row.moc"
