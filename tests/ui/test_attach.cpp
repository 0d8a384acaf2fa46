// "Attach document…" where an entry lacks its proof: the row of the card
// "Before you send this packet" and the entry's Edit sheet, which also names
// the kept statement the entry came from.

#include "model/dates.h"
#include "shell_support.h"
#include "ui_test.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace test_attach {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Waits for background work to finish, then runs the queued events so that the window has caught
// up before anything is compared. A timeout fails the test but returns only from this function.
void settle(Desk& desk) {
    QTRY_VERIFY_WITH_TIMEOUT(!desk.working(), 10000);
    QCoreApplication::processEvents();
}

// The file lies in the shell's own folder. It is closed when the function returns, so its bytes
// are on disk before the desk is given the path.
std::filesystem::path touch(const Shell& shell, const QString& name, const QByteArray& bytes) {
    const QString path = shell.folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return pathOf(path);
}

// A business whose year holds a kept statement, a deposit and a payment made
// from it, and an entry made by hand.
Firm fromStatement(std::int64_t year) {
    Firm firm = Firm::init("Harbor Bakery", Structure::partnership, "Maine");
    // Drops any steps that Firm::init has put in, leaving only the entries below.
    firm.steps.clear();
    Record statement;
    statement.title = "Checking 2026-03";
    statement.category = Category::bankStatements;
    statement.year = year;
    // With a file name and a hash the statement counts as having its document, though no such file
    // is written here.
    statement.filename = "Checking 2026-03.ofx";
    statement.hash = std::string(64, 'a');
    auto entry = [&](const char* title, Mode mode, bool linked) {
        Record made;
        made.title = title;
        made.year = year;
        made.mode = mode;
        made.cents = 4200;
        // Noon on 2 March of the given year. The result is dereferenced at once, so the date must
        // be a valid one.
        made.posted = *dates::instant({year, 3, 2, 12, 0, 0, 0});
        if (linked) {
            // The link is the statement's id, which is why the statement is made before the
            // entries.
            made.statement = statement.id;
        }
        return made;
    };
    // The tests pick entries by position: 0 is the linked payment, 1 the deposit, 2 the entry made
    // by hand and 3 the statement.
    firm.records = {entry("Office Depot", Mode::expense, true),
                    entry("Deposit", Mode::income, true), entry("Flour", Mode::expense, false),
                    statement};
    return firm;
}

// The card may hold rows that are hidden at the moment, so finding a row by name is not enough.
// The texts come in the order of the child widgets, which the comparisons rely on.
QStringList visibleRows(QWidget* card) {
    QStringList texts;
    for (auto* row : card->findChildren<QPushButton*>(QStringLiteral("missingRow"))) {
        if (row->isVisible()) {
            texts << row->text();
        }
    }
    return texts;
}

} // namespace

// Both tests attach the same file to the same entry, one from the tax page and one from the Edit
// sheet. The file dialog is replaced by an answer queued in the shell's platform.
class AttachTest final : public QObject {
    Q_OBJECT
private slots:
    void theMissingCardOffersToAttach();
    void theEditSheetNamesItsStatementAndAttaches();
};

void AttachTest::theMissingCardOffersToAttach() {
    // The test never picks a year on the tax page, so the entries are dated in the current one.
    const std::int64_t year = dates::year(dates::now()).value_or(2026);
    Shell shell;
    shell.open({fromStatement(year)});
    shell.desk->show(Page::tax);
    auto* card = shell.find<QWidget>(QStringLiteral("missingCard"));
    QVERIFY(card && card->isVisible());
    // The deposit is not listed, as it is income, nor is the statement, which has its file. The
    // two payments differ in the reason given, because only the first came from a bank line.
    QCOMPARE(visibleRows(card),
             (QStringList{"Office Depot — Bank line without a receipt", "Flour — No document"}));
    auto attaches = card->findChildren<QPushButton*>(QStringLiteral("attachRow"));
    QVERIFY(attaches.size() >= 2);
    QVERIFY(attaches[0]->isVisible());
    QCOMPARE(attaches[0]->text(), QStringLiteral("Attach document…"));
    // All these buttons carry the same text, so the description is what tells a screen reader
    // which entry each one belongs to.
    QCOMPARE(attaches[0]->accessibleDescription(), QStringLiteral("Office Depot"));

    // Queued before the click, because the click is what asks for a file.
    shell.platform.answers.push_back({touch(shell, QStringLiteral("depot.pdf"), "receipt")});
    QTest::mouseClick(attaches[0], Qt::LeftButton);
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().issue);
    QCOMPARE(shell.desk->current()->records[0].filename, std::string("depot.pdf"));
    shell.desk->show(Page::tax);
    // The payment now has its file and leaves the list, while the entry made by hand stays.
    QCOMPARE(visibleRows(card), (QStringList{"Flour — No document"}));
}

void AttachTest::theEditSheetNamesItsStatementAndAttaches() {
    Shell shell;
    shell.open({fromStatement(2026)});
    // Passes a copy, so that the sheet does not work on a reference into the list the desk itself
    // may change.
    shell.desk->editRecord(Record(shell.desk->current()->records[0]));
    auto* sheet = shell.find<QWidget>(QStringLiteral("recordSheet"));
    QTRY_VERIFY(sheet && sheet->isVisible());
    auto* line = sheet->findChild<QLabel*>(QStringLiteral("fromStatement"));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("From the statement “Checking 2026-03.ofx”"));
    auto* attach = sheet->findChild<QPushButton*>(QStringLiteral("attachDocument"));
    QVERIFY(attach->isVisible());

    shell.platform.answers.push_back({touch(shell, QStringLiteral("depot.pdf"), "receipt")});
    attach->click();
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().issue);
    // Attaching must not close the sheet. The button goes away because the entry now has a
    // document, and the file's name is shown instead.
    QVERIFY(sheet->isVisible());
    QVERIFY(!attach->isVisible());
    QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("files"))->text(),
             QStringLiteral("depot.pdf"));
    shell.desk->dismiss();

    // An entry made by hand names no statement; the statement itself has its file.
    // The sheet closed last is deleted later: it goes first, so the one found is the open one.
    const auto open = [&](std::size_t at) {
        // processEvents() alone passes over deletions deferred at this same loop level, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.desk->editRecord(Record(shell.desk->current()->records[at]));
        QCoreApplication::processEvents();
        return shell.find<QWidget>(QStringLiteral("recordSheet"));
    };
    sheet = open(2);
    QTRY_VERIFY(sheet && sheet->isVisible());
    // The entry made by hand has neither statement nor file, so the line is hidden but the button
    // is offered.
    QVERIFY(!sheet->findChild<QLabel*>(QStringLiteral("fromStatement"))->isVisible());
    QVERIFY(sheet->findChild<QPushButton*>(QStringLiteral("attachDocument"))->isVisible());
    shell.desk->dismiss();
    sheet = open(3);
    QTRY_VERIFY(sheet && sheet->isVisible());
    QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("attachDocument"))->isVisible());
}

QUILLBOX_UI_TEST(attach, AttachTest)

} // namespace test_attach
#include "test_attach.moc"
