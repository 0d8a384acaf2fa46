// The library check's sheet, the verification sheet and the Tax packet page's
// card of what the year still lacks, driven through the window.

#include "exchange/packet.h"
#include "model/dates.h"
#include "shell_support.h"
#include "ui_test.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QtTest>

#include <fstream>

namespace test_integrity {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Makes the missing parent folders and replaces an existing file. The temporary stream closes at
// the end of its statement, so the bytes are on disk for the next line of the test.
void put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Turns the event loop until the running job has ended and its outcome is applied.
void settle(Desk& desk) {
    // On a timeout the macro marks the test as failed but returns only from this helper; the
    // calling test runs on.
    QTRY_VERIFY_WITH_TIMEOUT(!desk.working(), 10000);
    QCoreApplication::processEvents();
}

// With QUILLBOX_SHOTS set to a folder, saves a picture of `widget` there.
void shot(QWidget* widget, const char* name) {
    // Without the variable, or with a null widget, nothing happens. With the folder /tmp/shots,
    // the name "tax-page" gives /tmp/shots/tax-page.png.
    const QByteArray folder = qgetenv("QUILLBOX_SHOTS");
    if (!folder.isEmpty() && widget) {
        QCoreApplication::processEvents(); // the pending layout, as the window's loop runs it
        widget->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name) +
                            QStringLiteral(".png"));
    }
}

QStringList rows(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

} // namespace

class IntegrityTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checkSheetListsProblemsAndReplacesFromTheOriginal();
    void verifySheetListsEveryDifference();
    void missingCardListsTheYearsGapsAndOpensThem();
};

// For pictures: QUILLBOX_SHOT_POINTS sets the font size, QUILLBOX_SHOT_DARK a
// dark palette.
void IntegrityTest::initTestCase() {
    // The value reads as 0 when the variable is unset or not a number, and the font then stays as
    // it is.
    if (const int points = qEnvironmentVariableIntValue("QUILLBOX_SHOT_POINTS"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    if (qEnvironmentVariableIsSet("QUILLBOX_SHOT_DARK")) {
        // Fusion paints its controls from the palette, while a platform's native style may ignore
        // parts of it.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 32));
        dark.setColor(QPalette::AlternateBase, QColor(40, 40, 44));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
        QApplication::setPalette(dark);
    }
}

// Makes one problem of each kind: a stored copy that changed, a file no entry knows, and a folder
// no business uses. It then repairs the first and expects the open sheet to update in place.
void IntegrityTest::checkSheetListsProblemsAndReplacesFromTheOriginal() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::partnership, "Maine"),
                Firm::init("Maple Lane Design", Structure::partnership, "Maine")});
    const std::filesystem::path in = pathOf(shell.folder.path()) / "in";
    put(in / "Lease.pdf", "lease");
    put(in / "Deed.pdf", "deed");
    // Both files answer the one question, so the import makes two records.
    shell.platform.answers.push_back({in / "Lease.pdf", in / "Deed.pdf"});
    shell.desk->beginRecord(true);
    shell.desk->save();
    settle(*shell.desk);
    const Firm& firm = *shell.desk->current();
    // The order in which the two files became records is not assumed; the lease is picked by its
    // file name.
    const Record& lease =
        firm.records[0].filename == "Lease.pdf" ? firm.records[0] : firm.records[1];
    // Only the library's copy is overwritten. The original under `in` keeps its content, which is
    // what makes the later replacement possible.
    put(shell.desk->state().lib->file(firm, lease), "changed");
    put(shell.root() / firm.id.text() / "stray.txt", "");
    std::filesystem::create_directories(shell.root() / "Old papers");

    shell.find<QAction>(QStringLiteral("checkLibrary"))->trigger();
    settle(*shell.desk);
    auto* list = shell.window->findChild<QListWidget*>(QStringLiteral("checkRows"));
    QVERIFY(list);
    QWidget* sheet = list->window();
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Library check"));
    // Headings and problems share one list, and the row numbers used below count both: 1 is the
    // lease, 2 the stray file, 5 the unused folder. The intact deed has no row; it appears only in
    // the heading's "1 of 2".
    QCOMPARE(
        rows(list),
        (QStringList{
            QStringLiteral("Harbor Bakery — 1 of 2 copies verified."),
            QStringLiteral("Lease — Other, %1\nChanged since import").arg(shell.desk->state().year),
            QStringLiteral("stray.txt\nNot part of any entry"),
            QStringLiteral("Maple Lane Design — No stored copies."),
            QStringLiteral("Library folder — folders no business uses"),
            QStringLiteral("Old papers\nNo business uses this folder. It was left as it is.")}));
    shot(sheet, "check-sheet");

    auto* replace = sheet->findChild<QPushButton*>(QStringLiteral("replaceCopy"));
    auto* reveal = sheet->findChild<QPushButton*>(QStringLiteral("showStray"));
    // The buttons depend on the kind of row: an unused folder allows neither, a stray file can
    // only be shown, and a changed copy can be replaced.
    list->setCurrentRow(5);
    QVERIFY(!replace->isEnabled());
    QVERIFY(!reveal->isEnabled());
    list->setCurrentRow(2);
    QVERIFY(!replace->isEnabled());
    QVERIFY(reveal->isEnabled());
    QTest::mouseClick(reveal, Qt::LeftButton);
    QCOMPARE(shell.platform.revealed.size(), std::size_t(1));

    list->setCurrentRow(1);
    QVERIFY(replace->isEnabled());
    // The original has to be queued before the click, because the button asks for it.
    shell.platform.answers.push_back({in / "Lease.pdf"});
    QTest::mouseClick(replace, Qt::LeftButton);
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().issue);
    // The text after the first line break is the row's status. The repaired row keeps its place
    // and its selection, while the heading goes from "1 of 2" to "All 2".
    QCOMPARE(list->item(1)->text().section(QLatin1Char('\n'), 1), QStringLiteral("Verified"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Harbor Bakery — All 2 copies verified."));
    QCOMPARE(list->currentRow(), 1);
    // The selection did not move, so the button must be updated by the repair itself and not only
    // when another row is chosen.
    QVERIFY(!replace->isEnabled());
}

// Exports a real packet, adds one file to it and has the window verify the folder, so that one
// file differs and one matches.
void IntegrityTest::verifySheetListsEveryDifference() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::partnership, "Maine")});
    const std::filesystem::path in = pathOf(shell.folder.path()) / "in";
    put(in / "Lease.pdf", "lease");
    shell.platform.answers.push_back({in / "Lease.pdf"});
    shell.desk->beginRecord(true);
    shell.desk->save();
    settle(*shell.desk);
    std::filesystem::create_directories(in / "out");
    // This export is called directly instead of through the desk, so there is no job to settle.
    // The folder it returns is the one chosen for verification below.
    const auto folder =
        exportFirm(*shell.desk->state().lib, *shell.desk->current(), in / "out", std::nullopt);
    // Added after the export, so the packet does not know it. It must be listed as extra even
    // though it is a hidden file.
    put(folder / "Documents" / ".DS_Store", "");

    shell.platform.answers.push_back({folder});
    shell.find<QAction>(QStringLiteral("verifyFolder"))->trigger();
    settle(*shell.desk);
    auto* list = shell.window->findChild<QListWidget*>(QStringLiteral("proofRows"));
    QVERIFY(list);
    QCOMPARE(list->window()->windowTitle(), QString::fromStdString(folder.filename().string()));
    const QStringList shown = rows(list);
    // The extra file comes first and the verified one after it. For the lease only the start and
    // end of the text are compared, which leaves its exact path under Documents open.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].startsWith(QStringLiteral(".DS_Store\nExtra")));
    QVERIFY(shown[1].startsWith(QStringLiteral("Lease — Documents/")));
    QVERIFY(shown[1].endsWith(QStringLiteral("\nVerified")));
    shot(list->window(), "verify-sheet");
}

// The firm is built to have one gap of each kind: an expense without a document, a category used
// last year but not this year, and an overdue task.
void IntegrityTest::missingCardListsTheYearsGapsAndOpensThem() {
    const std::int64_t year = dates::year(dates::now()).value_or(2026);
    Firm firm = Firm::init("Harbor Bakery", Structure::partnership, "Maine");
    firm.steps.clear();
    // No file name is set, so this entry is reported as having no document.
    Record flour = entry("Flour", Category::receipts, year);
    flour.mode = Mode::expense;
    flour.cents = 1250;
    // This one has a document and belongs to last year, so it gets no row of its own and only
    // feeds the line on the quiet category.
    Record statement = entry("January statement", Category::bankStatements, year - 1);
    statement.filename = "jan.pdf";
    statement.hash = std::string(64, 'a');
    firm.records = {flour, statement};
    Step late;
    late.title = "Pay estimated tax";
    // Ten days ago: 10 times the 86400 seconds of a day.
    late.due = dates::now() - 10 * 86400;
    firm.steps = {late};
    Shell shell;
    shell.open({firm});
    shell.desk->show(Page::tax);
    auto* card = shell.find<QWidget>(QStringLiteral("missingCard"));
    QVERIFY(card && card->isVisible());
    QStringList texts;
    for (auto* row : card->findChildren<QPushButton*>(QStringLiteral("missingRow"))) {
        // findChildren() also returns hidden rows; only those on show count.
        if (row->isVisible()) {
            texts << row->text();
        }
    }
    QCOMPARE(texts, (QStringList{"Flour — No document", "Pay estimated tax — Overdue"}));
    auto* quiet = card->findChild<QLabel*>(QStringLiteral("quietCategory"));
    QCOMPARE(quiet->text(), QStringLiteral("Bank statements: 1 last year, none this year"));
    QVERIFY(!card->findChild<QLabel*>(QStringLiteral("nothingMissing"))->isVisible());
    shot(card, "missing-card");
    shot(shell.window.get(), "tax-page");

    QTest::mouseClick(card->findChildren<QPushButton*>(QStringLiteral("missingRow"))[0],
                      Qt::LeftButton);
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::record));
    QCOMPARE(shell.desk->state().rec.title, std::string("Flour"));
    // The sheet has to be closed before the next row is clicked, so that the second check sees the
    // task's sheet and not this one.
    shell.desk->dismiss();
    QTest::mouseClick(card->findChildren<QPushButton*>(QStringLiteral("missingRow"))[1],
                      Qt::LeftButton);
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::task));
    QCOMPARE(shell.desk->state().task.title, std::string("Pay estimated tax"));
    shell.desk->dismiss();

    // Another year with nothing in it, and nothing the year before.
    shell.desk->setYear(year + 2);
    DeskDoor::notify(*shell.desk);
    shell.desk->show(Page::tax);
    // The overdue task still counts.
    QVERIFY(!card->findChild<QLabel*>(QStringLiteral("nothingMissing"))->isVisible());
    // Starts from the desk's current firm, not from the copy made at the top, so the commit
    // changes nothing but the tasks.
    firm = *shell.desk->current();
    firm.steps.clear();
    shell.desk->commit(firm);
    shell.desk->show(Page::tax);
    QVERIFY(card->findChild<QLabel*>(QStringLiteral("nothingMissing"))->isVisible());
    // The same label as before, looked up only once: it is hidden when no category is quiet.
    QVERIFY(!quiet->isVisible());
}

QUILLBOX_UI_TEST(integrity, IntegrityTest)

} // namespace test_integrity
#include "test_integrity.moc"
