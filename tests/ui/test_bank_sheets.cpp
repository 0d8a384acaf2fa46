// The bank statement sheets: the column sheet's live preview follows its
// pickers, the preview's check boxes reach the desk and refused rows cannot be
// checked, and the import saves what is checked.

#include "model/dates.h"
#include "shell_support.h"
#include "ui_test.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <fstream>

namespace test_bank_sheets {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Resolves a fixture by its bare file name, so each test names only the statement it needs.
std::filesystem::path statement(const char* name) {
    return std::filesystem::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / name;
}

// Waits up to ten seconds for the desk to finish its work, then handles the pending events once so
// that the widgets can catch up with the new state. A timeout marks the test as failed but returns
// only from this helper; the caller goes on with its next line.
void settle(Desk& desk) {
    QTRY_VERIFY_WITH_TIMEOUT(!desk.working(), 10000);
    QCoreApplication::processEvents();
}

// With QUILLBOX_SHOTS set to a folder, saves a picture of `widget` there.
void shot(QWidget* widget, const char* name) {
    const QByteArray folder = qgetenv("QUILLBOX_SHOTS");
    if (!folder.isEmpty() && widget) {
        widget->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name) +
                            QStringLiteral(".png"));
    }
}

// Reads the displayed text of one column from top to bottom, in the model's row order. A cell
// without any data gives an empty string, so it compares equal to both "" and QString() in the
// expected lists.
QStringList column(QTableView* view, int column) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        texts << view->model()->index(row, column).data().toString();
    }
    return texts;
}

} // namespace

class BankSheetsTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test function, so the font and palette are set
    // before a test builds its window.
    void initTestCase();
    void columnsPreviewFollowsThePickers();
    void previewChecksReachTheDeskAndImport();
    void previewSaysHowManyFitAndWhichAreShortened();
    void previewPicksACategoryPerRowAndRemembersIt();
};

// For pictures: QUILLBOX_SHOT_POINTS sets the font size, QUILLBOX_SHOT_DARK a
// dark palette.
void BankSheetsTest::initTestCase() {
    // An unset variable or one that is no number reads as 0, and the desktop's own font stays.
    if (const int points = qEnvironmentVariableIntValue("QUILLBOX_SHOT_POINTS"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    // Being set is enough here, even to an empty value. Fusion is chosen first because it paints
    // from the palette, while native styles may ignore parts of it.
    if (qEnvironmentVariableIsSet("QUILLBOX_SHOT_DARK")) {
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
        QApplication::setPalette(dark);
    }
}

void BankSheetsTest::columnsPreviewFollowsThePickers() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::partnership, "Maine")});
    // The answer has to be queued before the click, which asks the platform for the file to
    // import.
    shell.platform.answers.push_back({statement("cp1252-debit-credit.csv")});
    shell.find<QPushButton>(QStringLiteral("importBank"))->click();
    settle(*shell.desk);
    // A CSV file stops at the column sheet first; the OFX file of the next test goes straight to
    // the preview.
    QCOMPARE(shell.desk->state().modal, std::optional<Sheet>(Sheet::bankColumns));
    auto* sheet = shell.find<QDialog>(QStringLiteral("bankColumnsSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    auto* preview = sheet->findChild<QTableView*>(QStringLiteral("columnsPreview"));
    // The tester stays attached to the end of the test, so it also checks the signals the model
    // sends when the decimal mark changes below.
    QAbstractItemModelTester tester(preview->model());
    // The é in the first description also checks that the file's bytes were decoded to the right
    // characters.
    QCOMPARE(column(preview, 1), (QStringList{"Café Noir", "Kunde zahlt", "Ohne Datum"}));
    // Only the first two amounts are compared; the row "Ohne Datum" is left out here and in the
    // check of the days.
    QCOMPARE(column(preview, 2).mid(0, 2), (QStringList{"-$12.34", "$1,500.00"}));
    // Days in the long style of the forms, as every screen shows them.
    QCOMPARE(column(preview, 0).mid(0, 2), (QStringList{"January 3, 2025", "January 15, 2025"}));
    shot(sheet, "bank-columns");

    // A full stop as the decimal mark: "12,34" is no amount any more.
    auto* decimal = sheet->findChild<QComboBox*>(QStringLiteral("decimalMark"));
    // The picker keeps each mark as an integer character code, so the search must pass an int as
    // well. Nothing waits after the change: the mapping and the preview have to follow within this
    // call.
    decimal->setCurrentIndex(decimal->findData(int('.')));
    QCOMPARE(shell.desk->state().statement->mapping.decimal, '.');
    // The reason is compared with the shared constant, so a new wording needs no change here. It
    // is built from pointer and length, which does not rely on a terminating zero.
    QCOMPARE(column(preview, 3).first(),
             QString::fromUtf8(bank::noAmount.data(), bank::noAmount.size()));
}

void BankSheetsTest::previewChecksReachTheDeskAndImport() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::partnership, "Maine")});
    shell.platform.answers.push_back({statement("sgml-1252.ofx")});
    shell.desk->importStatement();
    settle(*shell.desk);
    auto* sheet = shell.find<QDialog>(QStringLiteral("bankPreviewSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Import bank statement"));
    auto* view = sheet->findChild<QTableView*>(QStringLiteral("transactions"));
    QAbstractItemModel* model = view->model();
    QAbstractItemModelTester tester(model);
    // Rows 0 to 2 start checked, row 3 is a repeat and starts unchecked, and rows 4 and 5 are
    // refused. The counts further down rest on this.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->index(3, 5).data().toString(), QStringLiteral("Twice in this file"));
    QCOMPARE(model->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A refused row shows its reason and takes no check.
    QCOMPARE(model->index(4, 5).data().toString(), QStringLiteral("Amount over 10 digits"));
    QVERIFY(!(model->flags(model->index(4, 0)) & Qt::ItemIsUserCheckable));
    // The flags only keep a view from offering the check box. The model must also turn down a
    // direct call, or a refused row could still reach the import.
    QVERIFY(!model->setData(model->index(4, 0), Qt::Checked, Qt::CheckStateRole));
    shot(sheet, "bank-preview");

    // Of the three rows checked at the start, this leaves rows 0 and 1, hence the 2 chosen on the
    // desk.
    QVERIFY(model->setData(model->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(shell.desk->state().statement->chosen(), std::size_t(2));
    auto* keep = sheet->findChild<QCheckBox*>(QStringLiteral("keepStatement"));
    QVERIFY(keep->isChecked());
    // Changing the box in code sends the same toggled signal as a click, so this tests the way
    // from the box to the desk.
    keep->setChecked(false);
    QVERIFY(!shell.desk->state().statement->keep);
    sheet->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().modal);
    // Two checked rows give two entries. With the box left checked the kept statement would add a
    // record of its own.
    QCOMPARE(shell.desk->current()->records.size(), std::size_t(2));
}

void BankSheetsTest::previewSaysHowManyFitAndWhichAreShortened() {
    // Room for two more records: the kept statement and one entry.
    Firm full = Firm::init("Harbor Bakery", Structure::partnership, "Maine");
    // Writing i + 2 on the left avoids a subtraction from an unsigned number. With the 99,999
    // records named in the note below, the loop makes 99,997.
    for (std::size_t i = 0; i + 2 < Library::maxRecords; ++i) {
        Record document;
        document.title = "Receipt " + std::to_string(i);
        document.mode = Mode::record;
        full.records.push_back(std::move(document));
    }
    Shell shell;
    shell.open({full});
    settle(*shell.desk);
    const std::filesystem::path file = pathOf(shell.folder.path()) / "statement.csv";
    {
        // Binary mode keeps the line ends as written on every platform. The enclosing block closes
        // the stream, so the whole file is on disk before the import opens it.
        std::ofstream out(file, std::ios::binary);
        out << "Date,Description,Amount\n2025-01-03,Rent,-900.00\n2025-01-04,\""
            << std::string(10'000, 'x') << "\",-1.00\n2025-01-05,Client pays,1500.00\n";
    }
    shell.platform.answers.push_back({file});
    shell.desk->importStatement();
    settle(*shell.desk);
    QCOMPARE(shell.desk->state().modal, std::optional<Sheet>(Sheet::bankColumns));
    // Accepts the columns as the sheet proposes them, which leads on to the preview.
    shell.desk->save();
    settle(*shell.desk);
    auto* sheet = shell.find<QDialog>(QStringLiteral("bankPreviewSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    auto* view = sheet->findChild<QTableView*>(QStringLiteral("transactions"));
    QAbstractItemModel* model = view->model();
    // The overlong description only earns a note. Its row is not refused and still counts among
    // the 3 transactions in the text below.
    QCOMPARE(column(view, 5), (QStringList{"", "Description shortened", ""}));
    // Column 2 holds the description in this table; in the column sheet's preview it is column 1.
    QVERIFY(model->index(1, 2).data().toString().endsWith(QStringLiteral("…")));

    auto* room = sheet->findChild<QLabel*>(QStringLiteral("roomNote"));
    auto* confirm = sheet->findChild<QPushButton*>(QStringLiteral("confirm"));
    QVERIFY(room->isVisible());
    QCOMPARE(room->text(), QStringLiteral("Only 1 of these 3 transactions fit: a business holds at "
                                          "most 99,999 entries and documents."));
    QVERIFY(!confirm->isEnabled());
    shot(sheet, "bank-preview-room");

    // Few enough checked: the note goes and the import saves them.
    QVERIFY(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    // Row 1 alone stays checked. One entry and the kept statement fill the two free places
    // exactly.
    QVERIFY(model->setData(model->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!room->isVisible());
    QVERIFY(confirm->isEnabled());
    confirm->click();
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().issue);
    QVERIFY(!shell.desk->state().modal);
    // 99,997 records plus the entry and the statement make 99,999, so the limit itself is still
    // allowed.
    QCOMPARE(shell.desk->current()->records.size(), Library::maxRecords);
}

// A row near an entry made by hand is named and unchecked; each row has its
// category, set one by one or for every checked row; the saved choices start
// the next preview; the sheet says where the kept statement goes.
void BankSheetsTest::previewPicksACategoryPerRowAndRemembersIt() {
    Firm firm = Firm::init("Harbor Bakery", Structure::partnership, "Maine");
    Record invoice;
    invoice.title = "Invoice 17";
    invoice.mode = Mode::income;
    // This is $1,500.00 of income, dated January 7, 2025 below: the entry that the preview names
    // beside its row 1.
    invoice.cents = 150000;
    invoice.year = 2025;
    invoice.posted = *dates::instant({2025, 1, 7, 10, 0, 0, 0});
    firm.records.push_back(invoice);
    Shell shell;
    shell.open({firm});
    shell.platform.answers.push_back({statement("sgml-1252.ofx")});
    shell.desk->importStatement();
    settle(*shell.desk);
    auto* sheet = shell.find<QDialog>(QStringLiteral("bankPreviewSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    auto* view = sheet->findChild<QTableView*>(QStringLiteral("transactions"));
    QAbstractItemModel* model = view->model();
    QAbstractItemModelTester tester(model);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Category"));
    QCOMPARE(model->index(1, 5).data().toString(),
             QStringLiteral("Possibly already entered: “Invoice 17”"));
    // The same row of the same file starts checked in a business without this entry, as the count
    // of chosen rows in the earlier test shows.
    QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    auto* keptAs = sheet->findChild<QLabel*>(QStringLiteral("keptAs"));
    QVERIFY(keptAs->isVisible());
    QCOMPARE(keptAs->text(), QStringLiteral("The statement is kept as a verified document under "
                                            "“Bank statements” for 2025."));

    // Every checked row at once, then one row by its own picker.
    auto* all = sheet->findChild<QComboBox*>(QStringLiteral("bankCategory"));
    all->setCurrentIndex(all->findData(QStringLiteral("Receipts")));
    // Picking a category in the box above is not enough; this button applies it. It reaches the
    // checked rows 0 and 2, while the unchecked rows 1 and 3 keep "Bank statements".
    sheet->findChild<QPushButton*>(QStringLiteral("categorizeChecked"))->click();
    // Refused rows become no entries and have none.
    QCOMPARE(column(view, 4), (QStringList{"Receipts", "Bank statements", "Receipts",
                                           "Bank statements", QString(), QString()}));
    // The row's picker exists only while its cell is being edited, so the edit must start before
    // the picker can be found.
    view->edit(model->index(2, 4));
    auto* picker = view->findChild<QComboBox*>(QStringLiteral("rowCategory"));
    QVERIFY(picker);
    QCOMPARE(picker->currentText(), QStringLiteral("Receipts"));
    const int payroll = picker->findData(QStringLiteral("Payroll"));
    picker->setCurrentIndex(payroll);
    // Qt sends activated only when a user makes a choice, not when code sets the index. Sending it
    // by hand stands in for that choice.
    emit picker->activated(payroll);
    QCOMPARE(shell.desk->state().statement->rows[2].category, CategoryTerm(Category::payroll));
    QCOMPARE(model->index(2, 4).data().toString(), QStringLiteral("Payroll"));
    shot(sheet, "bank-preview-categories");
    sheet->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    settle(*shell.desk);
    QVERIFY(!shell.desk->state().issue);
    QVERIFY(!shell.desk->state().modal);

    // The next month's statement: the rent again, for another amount.
    const std::filesystem::path file = pathOf(shell.folder.path()) / "February.csv";
    {
        std::ofstream out(file, std::ios::binary);
        // The first row returns with a new amount, so its category can only be remembered by
        // something other than the amount. "Client pays" has no remembered choice and starts with
        // "Bank statements".
        out << "Date,Description,Amount\n2025-02-01,OFFICE RENT,-120.00\n"
               "2025-02-03,Client pays,900.00\n";
    }
    shell.platform.answers.push_back({file});
    shell.desk->importStatement();
    settle(*shell.desk);
    shell.desk->save();
    settle(*shell.desk);
    // The old pointer belongs to the sheet of the first import, so the sheet and its table are
    // looked up again.
    sheet = shell.find<QDialog>(QStringLiteral("bankPreviewSheet"));
    QTRY_VERIFY(sheet && sheet->isVisible());
    view = sheet->findChild<QTableView*>(QStringLiteral("transactions"));
    QCOMPARE(column(view, 4), (QStringList{"Payroll", "Bank statements"}));
    QCOMPARE(column(view, 5),
             (QStringList{"Category remembered from an earlier import", QString()}));
}

QUILLBOX_UI_TEST(bank_sheets, BankSheetsTest)

} // namespace test_bank_sheets
#include "test_bank_sheets.moc"
