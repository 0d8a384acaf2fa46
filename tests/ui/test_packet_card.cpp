// The tax packet page: the year's category rows and when an export may start.

#include "shell_support.h"
#include "ui_test.h"

#include <QLabel>
#include <QPushButton>

namespace test_packet_card {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// The visible category rows of the card, top to bottom, as "name count".
QStringList shownRows(const Shell& shell) {
    // children() lists the card's direct children in the order they were added, and the rows are
    // collected in that order. The expected lists therefore check the order of the rows as well as
    // their counts.
    QStringList rows;
    auto* card = shell.find<QWidget>(QStringLiteral("packetCard"));
    for (QObject* child : card->children()) {
        auto* row = qobject_cast<QWidget*>(child);
        // A category without entries may keep a hidden row, so visibility decides as well as the
        // name prefix.
        if (row && row->objectName().startsWith(QStringLiteral("category-")) && row->isVisible()) {
            // mid(9) drops the nine characters of "category-": a row named "category-Receipts"
            // whose count label reads 3 becomes "Receipts 3".
            rows << row->objectName().mid(9) + QLatin1Char(' ') +
                        row->findChild<QLabel*>(QStringLiteral("count"))->text();
        }
    }
    return rows;
}

} // namespace

class PacketCardTest final : public QObject {
    Q_OBJECT
private slots:
    void rowsAndExportFollowTheYearsRecords();
    void reviewEntriesShowsAClearedDocumentsPage();
};

void PacketCardTest::rowsAndExportFollowTheYearsRecords() {
    // The year is 2025 in each case. An archived record or one from 2024 gives neither a row nor
    // an export, while a permanent one gives both. In the last case Bill comes first among the
    // records, yet the Receipts row stands above Invoices, and "Loose", whose category is outside
    // the table, gets no row.
    const struct {
        const char* what;
        std::vector<Record> records;
        QStringList rows;
        bool exportable;
    } cases[] = {
        {"nothing", {}, {}, false},
        {"only archived",
         {entry("Old rent", Category::receipts, 2025, true),
          entry("Old bill", Category::invoices, 2025, true)},
         {},
         false},
        {"one permanent", {entry("Articles", Category::formation, 0)}, {"Formation 1"}, true},
        {"other years stay out", {entry("Rent", Category::receipts, 2024)}, {}, false},
        {"table order, whatever the record order",
         {entry("Bill", Category::invoices, 2025), entry("Rent", Category::receipts, 2025),
          entry("Fuel", Category::receipts, 2025), entry("Desk", Category::receipts, 2025),
          entry("Loose", CategoryTerm::fromToken("Misc"), 2025)},
         {"Receipts 3", "Invoices 1"},
         true},
    };
    Shell shell;
    shell.open();
    for (const auto& c : cases) {
        // A new firm for each case keeps records of the case before out of the counts.
        Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
        firm.records = c.records;
        DeskDoor::setFirms(*shell.desk, {firm});
        DeskDoor::state(*shell.desk).pos = 0;
        shell.desk->setYear(2025);
        DeskDoor::state(*shell.desk).page = Page::tax;
        DeskDoor::notify(*shell.desk);
        QCOMPARE(shownRows(shell), c.rows);
        QCOMPARE(shell.find<QPushButton>(QStringLiteral("exportPacket"))->isEnabled(),
                 c.exportable);
    }
    // The page still shows the last case here, which is exportable. The text can therefore name
    // 2025, and the click below meets an enabled button.
    QCOMPARE(shell.find<QLabel>(QStringLiteral("packetText"))->text(),
             QStringLiteral("A summary, a spreadsheet-compatible index and copies of every active "
                            "document for 2025, including permanent records. Entries and notes "
                            "are included. Archived files and other businesses stay out."));
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("exportPacket")), Qt::LeftButton);
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::exporting));
    QVERIFY(!shell.desk->state().backup);
}

void PacketCardTest::reviewEntriesShowsAClearedDocumentsPage() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    DeskDoor::state(*shell.desk).page = Page::tax;
    // The query, the category, the all-years switch and the banner are all set before the click.
    // Without that, the checks after it would also pass on a page that clears nothing.
    shell.desk->setQuery("rent");
    shell.desk->setCategory(Category::receipts);
    shell.desk->setAllYears(true);
    DeskDoor::state(*shell.desk).banner = "Saved “Harbor Books 2025”.";
    DeskDoor::notify(*shell.desk);
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("reviewEntries")), Qt::LeftButton);
    QCOMPARE(shell.desk->state().page, Page::files);
    QCOMPARE(shell.desk->state().query, std::string());
    QVERIFY(!shell.desk->state().cat);
    QVERIFY(!shell.desk->state().allYears);
    // The banner widget has to exist still, as it is looked up by name. It is only hidden once its
    // text has been cleared.
    QVERIFY(!shell.find<QWidget>(QStringLiteral("banner"))->isVisible());
}

QUILLBOX_UI_TEST(packet_card, PacketCardTest)

} // namespace test_packet_card
#include "test_packet_card.moc"
