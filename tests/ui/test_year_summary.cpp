// The year at a glance and its printed summary: the Overview's Net, month
// table and category table, and the PDF read back as text, all agree with
// Firm::total and add up per month and per category.

#include "model/dates.h"
#include "model/figures.h"
#include "shell_support.h"
#include "support/desk_door.h"
#include "ui/month_chart.h"
#include "ui/shown.h"
#include "ui/summary_document.h"
#include "ui/year_view.h"
#include "ui_test.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <sys/stat.h>

namespace test_year_summary {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Noon keeps the instant far from midnight on either side, so it stays within the intended day.
Instant day(std::int64_t year, int month, int dayOfMonth) {
    return *dates::instant({year, month, dayOfMonth, 12, 0, 0, 0});
}

// Cents carry no sign: the mode says whether the amount is income or expense. An empty posted
// makes a record without a date.
Record amount(std::string title, Category category, Mode mode, std::int64_t year,
              std::int64_t cents, std::optional<Instant> posted) {
    Record record = entry(std::move(title), category, year);
    record.mode = mode;
    record.cents = cents;
    record.posted = posted;
    return record;
}

Firm bakery() {
    Firm firm = Firm::init("Harbor Bakery", Structure::soleProprietorship, "Portland, Maine");
    firm.records = {
        amount("Wedding cake", Category::invoices, Mode::income, 2025, 1'250'00, day(2025, 3, 14)),
        amount("Café order", Category::invoices, Mode::income, 2025, 99'99, day(2025, 3, 2)),
        amount("Market stall", Category::receipts, Mode::income, 2025, 310'05, day(2025, 11, 30)),
        amount("Flour", Category::receipts, Mode::expense, 2025, 84'10, day(2025, 1, 9)),
        amount("Oven repair", Category::contractors, Mode::expense, 2025, 1'020'00,
               day(2025, 11, 3)),
        amount("Cash tips", Category::other, Mode::income, 2025, 12'34, std::nullopt),
        amount("Refunded", Category::invoices, Mode::income, 2025, 500'00, day(2025, 5, 1)),
        amount("Old flour", Category::receipts, Mode::expense, 2024, 70'00, day(2024, 2, 1)),
        amount("Old sale", Category::payroll, Mode::income, 2024, 40'00, day(2024, 6, 1)),
        entry("Articles of organization", Category::formation, 0),
    };
    // Positions refer to the list above: 6 is "Refunded" and 0 is "Wedding cake". Reordering the
    // records would silently move the archive mark and the document to others.
    firm.records[6].archived = true;
    // Gives one record a document, so the summary has a file name to print beside the "No
    // document" of others.
    firm.records[0].filename = "cake invoice.pdf";
    firm.records[0].hash = std::string(64, 'a');
    return firm;
}

// Turns shown money back into cents by keeping just digits and minus signs. Both the hyphen and
// the true minus sign (U+2212) count, so "−$1,020.00" becomes -102000. It relies on two decimals
// being shown: "$5" would read as 5 cents.
std::int64_t cents(const QString& shown) {
    QString digits = shown;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9\\-−]")));
    const bool negative = digits.startsWith(QLatin1Char('-')) || digits.startsWith(QChar(0x2212));
    digits.remove(QRegularExpression(QStringLiteral("[\\-−]")));
    return (negative ? -1 : 1) * digits.toLongLong();
}

// The text of a PDF, laid out as on the page.
QStringList pdfLines(const QString& file) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A tool that is absent, too slow or failing gives an empty list, so callers check for text
    // before they trust an absence.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The amounts of each line after `heading` up to `end` whose first column is
// in `names`: the name, then its amounts.
std::map<QString, std::vector<std::int64_t>> section(const QStringList& lines,
                                                     const QString& heading, const QString& end,
                                                     const QStringList& names) {
    // Reads one table of the printed page. A line such as "March  $1,349.99  $0.00  $1,349.99"
    // gives March the amounts 134999, 0 and 134999. A name that occurs twice keeps its last line.
    std::map<QString, std::vector<std::int64_t>> found;
    bool in = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed == heading) {
            in = true;
            continue;
        }
        // The end heading stops the search even before the start was seen, so the two must be
        // given in page order.
        if (trimmed == end) {
            break;
        }
        if (!in) {
            continue;
        }
        // Columns are parted by two or more spaces. A single space stays inside a name, so "No
        // date" is one column.
        const QStringList columns =
            trimmed.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
        if (columns.size() < 2 || !names.contains(columns.front())) {
            continue;
        }
        std::vector<std::int64_t> amounts;
        for (qsizetype i = 1; i < columns.size(); ++i) {
            // Only columns with a dollar sign count as amounts; other text in the row is passed
            // over.
            if (columns[i].contains(QLatin1Char('$'))) {
                amounts.push_back(cents(columns[i]));
            }
        }
        found[columns.front()] = amounts;
    }
    return found;
}

// Saves through the same menu action a person uses. The answer of the save dialog is put in the
// platform before the trigger. A missing or disabled action gives a null string, which the
// callers' own checks then catch.
QString saveSummary(Shell& shell, std::int64_t year, const QString& folder) {
    shell.desk->setYear(year);
    const QString file = folder + QStringLiteral("/Summary %1.pdf").arg(year);
    shell.platform.saveAs = pathOf(file);
    QAction* item = shell.find<QAction>(QStringLiteral("saveSummaryPdf"));
    if (!item || !item->isEnabled()) {
        return QString();
    }
    item->trigger();
    // The save runs as a job, so the file is complete only after this wait.
    shell.desk->wait();
    return file;
}

} // namespace

class YearSummaryTest final : public QObject {
    Q_OBJECT
private slots:
    void printedFiguresEqualTheTotalsAndAddUp();
    void aYearWithoutEntriesPrints();
    void partsJoinIntoTheSameDocument();
    void aSaveCancelledOrRefusedWritesNothing();
    void printAndSaveAreOnThePacketPageAndInTheFileMenu();
    void overviewShowsTheYearsFigures();
    void chartMovesBetweenMonthsByKey();
};

// Saves the 2025 summary, reads the PDF back as text and checks it three ways: against
// Firm::total, by adding up its own rows, and by the order of its entries.
void YearSummaryTest::printedFiguresEqualTheTotalsAndAddUp() {
    QTemporaryDir out;
    Shell shell;
    const Firm firm = bakery();
    shell.open({firm});
    const QString file = saveSummary(shell, 2025, out.path());
    QVERIFY(QFile::exists(file));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(QString::fromStdString(shell.desk->state().banner),
             QStringLiteral("Saved Summary 2025.pdf."));
    const QStringList lines = pdfLines(file);
    QVERIFY2(!lines.isEmpty(), "pdftotext read nothing");
    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY(text.contains(QStringLiteral("Harbor Bakery")));
    QVERIFY(text.contains(QStringLiteral("Sole proprietorship · Portland, Maine")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of ")));

    const std::int64_t income = firm.total(Mode::income, 2025);
    const std::int64_t expenses = firm.total(Mode::expense, 2025);
    const auto totals =
        section(lines, QStringLiteral("Totals"), QStringLiteral("By category"),
                {QStringLiteral("Income"), QStringLiteral("Expenses"), QStringLiteral("Net")});
    // The printed row holds this year, last year and the change: 1672.38, 40.00 and 1632.38.
    const std::vector<std::int64_t> incomeRow = {income, firm.total(Mode::income, 2024),
                                                 income - firm.total(Mode::income, 2024)};
    QCOMPARE(totals.at(QStringLiteral("Income")), incomeRow);
    QCOMPARE(totals.at(QStringLiteral("Expenses")).front(), expenses);
    QCOMPARE(totals.at(QStringLiteral("Net")).front(), income - expenses);

    QStringList months;
    for (int m = 1; m <= 12; ++m) {
        // Month names come from the locale the interface uses, since section() matches the printed
        // names exactly.
        months << ui::shownLocale().standaloneMonthName(m);
    }
    const auto byMonth =
        section(lines, QStringLiteral("By month"), QStringLiteral("Entries"),
                months + QStringList{QStringLiteral("No date"), QStringLiteral("Total")});
    std::int64_t monthIncome = 0;
    std::int64_t monthExpenses = 0;
    for (const auto& [name, row] : byMonth) {
        QCOMPARE(row.size(), std::size_t(3));
        QCOMPARE(row[2], row[0] - row[1]);
        // The total row is left out of the sums, or everything would be counted twice. It still
        // takes part in the check that net is income less expenses.
        if (name != QStringLiteral("Total")) {
            monthIncome += row[0];
            monthExpenses += row[1];
        }
    }
    QCOMPARE(byMonth.size(), std::size_t(14)); // twelve months, the undated, the total
    // March is the cake and the café order: 1250.00 + 99.99.
    QCOMPARE(byMonth.at(QStringLiteral("March"))[0], 1'349'99);
    // The cash tips have no date. They get a row of their own, without which the months would fall
    // short of the year's income.
    QCOMPARE(byMonth.at(QStringLiteral("No date"))[0], 12'34);
    QCOMPARE(monthIncome, income);
    QCOMPARE(monthExpenses, expenses);
    QCOMPARE(byMonth.at(QStringLiteral("Total"))[0], income);

    // By category: category, treatment, this year, last year, change.
    std::int64_t categoryIncome = 0;
    std::int64_t categoryExpenses = 0;
    std::int64_t lastIncome = 0;
    bool in = false;
    // The flag turns on at the "By category" line and stays on until "By month". Those heading
    // lines themselves have too few columns to be counted.
    for (const QString& line : lines) {
        in = in ? line.trimmed() != QStringLiteral("By month")
                : line.trimmed() == QStringLiteral("By category");
        const QStringList columns =
            line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
        // Requires five columns with money in the third, which passes over headings and column
        // titles.
        if (!in || columns.size() != 5 || !columns[2].contains(QLatin1Char('$'))) {
            continue;
        }
        QCOMPARE(cents(columns[4]), cents(columns[2]) - cents(columns[3]));
        // The second column tells how the row counts. Whatever is not "Income" is added to the
        // expenses, so a row with another label would upset the totals below.
        const bool isIncome = columns[1] == QStringLiteral("Income");
        (isIncome ? categoryIncome : categoryExpenses) += cents(columns[2]);
        lastIncome += isIncome ? cents(columns[3]) : 0;
    }
    QCOMPARE(categoryIncome, income);
    QCOMPARE(categoryExpenses, expenses);
    QCOMPARE(lastIncome, firm.total(Mode::income, 2024));

    // Every record of the year once, by day (the undated last); the archived
    // one and last year's left out.
    const QStringList order = {QStringLiteral("Flour"),        QStringLiteral("Café order"),
                               QStringLiteral("Wedding cake"), QStringLiteral("Oven repair"),
                               QStringLiteral("Market stall"), QStringLiteral("Articles of"),
                               QStringLiteral("Cash tips")};
    // Searching starts at the entries, so a title printed earlier on the page cannot match.
    qsizetype at = text.indexOf(QStringLiteral("Entries"));
    for (const QString& title : order) {
        // Each search begins at the previous hit, so a title that is missing (-1) or out of order
        // fails. "Articles of" is only the start of its title, which still matches if the rest
        // wraps to another line.
        const qsizetype next = text.indexOf(title, at);
        QVERIFY2(next > at, qPrintable(title));
        at = next;
    }
    QVERIFY(!text.contains(QStringLiteral("Refunded")));
    QVERIFY(!text.contains(QStringLiteral("Old flour")));
    QVERIFY(text.contains(QStringLiteral("cake invoice.pdf")));
    QVERIFY(text.contains(ui::longDay(day(2025, 3, 14))));
    QVERIFY(text.contains(QStringLiteral("No document")));
}

void YearSummaryTest::aYearWithoutEntriesPrints() {
    QTemporaryDir out;
    Shell shell;
    Firm firm = bakery();
    // This depends on the permanent record being the last in bakery()'s list.
    firm.records.pop_back(); // no permanent record: nothing counts for 2031
    shell.open({firm});
    const QString file = saveSummary(shell, 2031, out.path());
    const QString text = pdfLines(file).join(QLatin1Char('\n'));
    QVERIFY2(!text.isEmpty(), "no summary of an empty year");
    for (const char* expected :
         {"No income or expenses in 2031 or 2030.", "No entries for 2031.", "Page 1 of "}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    const auto totals = section(text.split(QLatin1Char('\n')), QStringLiteral("Totals"),
                                QStringLiteral("By category"), {QStringLiteral("Net")});
    // Zeros must be printed as amounts with a dollar sign. Left blank, they would not be picked up
    // by section() and this comparison would fail.
    QCOMPARE(totals.at(QStringLiteral("Net")), (std::vector<std::int64_t>{0, 0, 0}));
}

// A long summary is laid out in parts and joined: the joined document reads
// exactly as the one laid out whole, page by page.
void YearSummaryTest::partsJoinIntoTheSameDocument() {
    Firm firm = bakery();
    for (int i = 0; i < 400; ++i) {
        // Adds enough entries for many pages. The month runs from 1 to 12 and the day from 1 to
        // 28, so each date exists in any month.
        firm.records.push_back(amount("Sale " + std::to_string(i), Category::invoices, Mode::income,
                                      2025, 100 + i, day(2025, 1 + i % 12, 1 + i % 28)));
    }
    // The sheet is built once with a fixed date and used for all three layouts, so a difference in
    // their text can come only from the joining.
    const YearSheet sheet = yearSheet(firm, 2025, day(2026, 1, 5));
    QTemporaryDir out;
    QStringList texts;
    // The first size is far more pages than the document needs, so it is laid out whole and serves
    // as the reference, texts[0]. The other two are split after every page and after every third.
    for (const int pagesPerPart : {1000, 1, 3}) {
        Progress progress;
        const std::string pdf = ui::summaryPdf(sheet, progress, pagesPerPart);
        const QString file = out.filePath(QStringLiteral("parts-%1.pdf").arg(pagesPerPart));
        QFile write(file);
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(pdf.data(), qint64(pdf.size()));
        // Closed before the tools run, so that they read all the bytes.
        write.close();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(info.waitForFinished(60000));
        QCOMPARE(info.readAllStandardError(), QByteArray()); // no syntax errors
        texts << pdfLines(file).join(QLatin1Char('\n'));
    }
    // Makes sure the document is long enough for the smaller part sizes to split it many times.
    QVERIFY(texts[0].contains(QStringLiteral("Page 12 of ")));
    // Cancel: the job's stop ends the layout with Stopped, no document.
    Progress stopped;
    // Stopped before the layout begins, so the very first check of the progress has to end it.
    stopped.stop();
    QVERIFY_THROWS_EXCEPTION(Stopped, ui::summaryPdf(sheet, stopped, 1));
    QCOMPARE(texts[1], texts[0]);
    QCOMPARE(texts[2], texts[0]);
}

void YearSummaryTest::aSaveCancelledOrRefusedWritesNothing() {
    QTemporaryDir out;
    Shell shell;
    shell.open({bakery()});
    const auto listed = [&] {
        // Hidden entries are listed too, so a leftover temporary whose name starts with a dot
        // would be seen.
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Cancelled: no file, no message.
    shell.platform.saveAs.reset();
    shell.find<QAction>(QStringLiteral("saveSummaryPdf"))->trigger();
    // Checked straight after the trigger, without a wait: cancelling must not start a job at all.
    QVERIFY(!shell.desk->working());
    QVERIFY(listed().isEmpty());
    QVERIFY(shell.desk->state().banner.empty());
    QVERIFY(!shell.desk->state().issue);
    // A folder that is not there: the system's sentence, nothing left behind.
    shell.platform.saveAs = pathOf(out.filePath(QStringLiteral("gone/Summary.pdf")));
    shell.find<QAction>(QStringLiteral("saveSummaryPdf"))->trigger();
    shell.desk->wait();
    QCOMPARE(QString::fromStdString(shell.desk->state().issue.value_or("")),
             QStringLiteral("Could not open “gone”: No such file or directory."));
    QVERIFY(listed().isEmpty());
    // Over an existing file: replaced whole, with no temporary beside it.
    const QString file = out.filePath(QStringLiteral("Summary.pdf"));
    {
        // Closed at the end of the block, so the old text is on disk before the summary replaces
        // it.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older summary");
    }
    // The failed save left its issue set, and a shown issue keeps the desk busy. It is cleared
    // before the next save is tried.
    shell.desk->clearIssue();
    shell.platform.saveAs = pathOf(file);
    shell.find<QAction>(QStringLiteral("saveSummaryPdf"))->trigger();
    shell.desk->wait();
    QCOMPARE(listed(), QStringList{QStringLiteral("Summary.pdf")});
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file now begins with the PDF signature, so nothing of the older text is left at its
    // head.
    QVERIFY(saved.readAll().startsWith("%PDF-"));
}

void YearSummaryTest::printAndSaveAreOnThePacketPageAndInTheFileMenu() {
    Shell shell;
    shell.open({bakery()});
    shell.desk->setYear(2025);
    shell.desk->show(Page::tax);
    // Lets the window catch up with the new year and page before its actions and buttons are
    // examined.
    QApplication::processEvents();
    QAction* print = shell.find<QAction>(QStringLiteral("printSummary"));
    QVERIFY(print && print->isEnabled());
    QVERIFY(print->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_P)));
    QCOMPARE(print->text(), QStringLiteral("Print summary…"));
    QCOMPARE(shell.find<QAction>(QStringLiteral("saveSummaryPdf"))->text(),
             QStringLiteral("Save summary as PDF…"));
    QVERIFY(shell.find<QWidget>(QStringLiteral("fileMenu"))->actions().contains(print));
    for (const char* name : {"printSummary", "saveSummaryPdf"}) {
        // Action and button share one object name; the type given to find tells them apart.
        auto* button = shell.find<QPushButton>(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
    }
    // The print dialog opens over the window; cancelled, nothing runs.
    QString shown;
    // Has to be set before the trigger, because the modal dialog keeps control until it closes.
    // The timer then fires inside the dialog's own event loop and can reject it. If no dialog
    // opened, the name stays empty and the comparison fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    print->trigger();
    QCOMPARE(shown, QStringLiteral("QPrintDialog"));
    QVERIFY(!shell.desk->working());
    QVERIFY(!shell.desk->busy());
    // Printed to a PDF file from the dialog: the job paints on its own thread.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("printed.pdf"));
    // The same method as above, but this time the dialog is given a file name and accepted.
    QTimer::singleShot(0, [&file] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // The dialog's own file field wins on accept (without a print
            // server its one choice is "Print to File (PDF)").
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (name) {
                name->setText(file);
            }
            dialog->accept();
        }
    });
    print->trigger();
    // The trigger returns with the job still counted as working, so the file may be read only
    // after the wait below.
    QVERIFY(shell.desk->working());
    shell.desk->wait();
    QCOMPARE(QString::fromStdString(shell.desk->state().issue.value_or("")), QString());
    const QString text = pdfLines(file).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("Summary of tax year 2025")), qPrintable(text.left(200)));
    QVERIFY(text.contains(QStringLiteral("Wedding cake")));
    // While a sheet is open, neither runs.
    shell.desk->openExport(false);
    QApplication::processEvents();
    QVERIFY(!print->isEnabled());
}

// Takes a full year, a year with a loss and a year without amounts. For each, the Net figure, the
// month table and the category table must lead to the same result from Firm::total.
void YearSummaryTest::overviewShowsTheYearsFigures() {
    Shell shell;
    const Firm firm = bakery();
    shell.open({firm});
    for (const std::int64_t year : {2025, 2024, 2031}) {
        shell.desk->setYear(year);
        QApplication::processEvents();
        const std::int64_t income = firm.total(Mode::income, year);
        const std::int64_t expenses = firm.total(Mode::expense, year);
        auto* net = shell.find<QWidget>(QStringLiteral("metric-Net"));
        QVERIFY(net && net->isVisible());
        QCOMPARE(net->findChild<QLabel*>(QStringLiteral("metricValue"))->text(),
                 ui::money(income - expenses));
        auto* months = shell.find<ui::LabelTable>(QStringLiteral("monthTable"));
        std::int64_t sum = 0;
        // Row 0 holds the column titles, so months 1 to 12 match their row numbers. Columns 1, 2
        // and 3 are income, expenses and net.
        for (int row = 1; row <= 12; ++row) {
            sum += cents(months->text(row, 1)) - cents(months->text(row, 2));
        }
        // The "No date" row is there only when a record needs it. Without one, row 13 is already
        // the total, and adding that would double the sum.
        if (months->text(13, 0) == QStringLiteral("No date")) {
            sum += cents(months->text(13, 3));
        }
        QCOMPARE(sum, income - expenses);
        QCOMPARE(months->text(months->rows() - 1, 3), ui::money(income - expenses));
        auto* categories = shell.find<ui::LabelTable>(QStringLiteral("categoryTable"));
        std::int64_t byCategory = 0;
        for (int row = 1; row < categories->rows(); ++row) {
            const std::int64_t now = cents(categories->text(row, 2));
            // Expenses are shown as plain amounts, so the treatment in column 1 decides the sign.
            // For 2024 this gives 40.00 - 70.00 = -30.00.
            byCategory += categories->text(row, 1) == QStringLiteral("Income") ? now : -now;
            QCOMPARE(cents(categories->text(row, 4)), now - cents(categories->text(row, 3)));
        }
        QCOMPARE(byCategory, income - expenses);
        // The note about missing categories appears for the one year that has no amounts.
        QCOMPARE(shell.find<QWidget>(QStringLiteral("noCategories"))->isVisible(), year == 2031);
    }
    // The same figures as a table behind the toggle, in place of the chart.
    auto* toggle = shell.find<QPushButton>(QStringLiteral("showAsTable"));
    // The table was filled and read above while it was still hidden behind the chart; the toggle
    // only swaps which of the two is visible.
    QVERIFY(!shell.find<QWidget>(QStringLiteral("monthTable"))->isVisible());
    toggle->click();
    QVERIFY(shell.find<QWidget>(QStringLiteral("monthTable"))->isVisible());
    QVERIFY(!shell.find<QWidget>(QStringLiteral("monthChart"))->isVisible());
}

// Months are counted from 0. Two steps right from January reach 2, March, and End goes to 11,
// December.
void YearSummaryTest::chartMovesBetweenMonthsByKey() {
    Shell shell;
    shell.open({bakery()});
    shell.desk->setYear(2025);
    QApplication::processEvents();
    auto* chart = shell.find<ui::MonthChart>(QStringLiteral("monthChart"));
    chart->setFocus();
    QCOMPARE(chart->current(), 0);
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Right);
    QCOMPARE(chart->current(), 2);
    QVERIFY(chart->caption().startsWith(QStringLiteral("March: income ") + ui::money(1'349'99)));
    // The current month's caption must appear in both accessible texts, so that a screen reader
    // hears what the chart shows.
    QVERIFY(chart->accessibleDescription().contains(chart->caption()));
    QVERIFY(chart->accessibleName().endsWith(chart->caption()));
    QTest::keyClick(chart, Qt::Key_End);
    QCOMPARE(chart->current(), 11);
    // Right at December stays there and does not wrap round to January.
    QTest::keyClick(chart, Qt::Key_Right);
    QCOMPARE(chart->current(), 11);
    QTest::keyClick(chart, Qt::Key_Home);
    QCOMPARE(chart->current(), 0);
}

QUILLBOX_UI_TEST(year_summary, YearSummaryTest)

} // namespace test_year_summary
#include "test_year_summary.moc"
