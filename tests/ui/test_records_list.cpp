// The documents and archive list: which entries each filter shows, the cards'
// texts and buttons, and the list model's consistency.

#include "desk/desk.h"
#include "desk/revisions.h"
#include "model/firm.h"
#include "model/text.h"
#include "model/vocabulary.h"
#include "storage/library.h"
#include "ui/record_delegate.h"
#include "ui/record_filter.h"
#include "ui/record_model.h"
#include "ui/records_view.h"
#include "ui/strings.h"

#include "list_keys.h"
#include "ui_test.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace test_records_list {

using namespace quillbox;

namespace {

// Answers each chooser as if the user had cancelled it, so these tests never open a desktop
// dialog.
class FakePlatform final : public Platform {
public:
    std::vector<Path> choose(const Panel&) override { return {}; }
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return {};
    }
    void reveal(const Path&) override {}
};

// A desk started on a temporary library holding `firm`.
struct Seeded {
    // The order of the members matters: the desk is built with a reference to the platform, and
    // members are destroyed in reverse order. The desk therefore goes first and the folder with
    // its files last.
    QTemporaryDir folder;
    FakePlatform platform;
    Desk desk{platform};
    explicit Seeded(const Firm& firm) {
        const auto root = std::filesystem::path(folder.path().toStdString()) / "Quillbox";
        // The firm goes through the library on disk and is read back by start(), so the tests work
        // on records that have been saved and loaded and not on the objects they built.
        Library::init(root).save({Library::parts({firm})});
        desk.start(root);
    }
};

// A year of 0 makes the entry permanent, which means it is listed under any year. Mode::record
// stands for an entry without an amount, so tests that need one set mode and cents themselves.
Record entry(std::string title, CategoryTerm category, std::int64_t year, bool archived = false) {
    Record record;
    record.title = std::move(title);
    record.category = std::move(category);
    record.year = year;
    record.mode = Mode::record;
    record.archived = archived;
    return record;
}

Record document(std::string title, std::string filename, std::string note, CategoryTerm category,
                std::int64_t year) {
    Record record = entry(std::move(title), std::move(category), year);
    record.filename = std::move(filename);
    // The hash has the usual 64 characters but no copy is stored under it. The list needs only the
    // file name and the record's fields.
    record.hash = std::string(64, 'a');
    record.note = std::move(note);
    return record;
}

QStringList shownTitles(const QListView* list) {
    QStringList titles;
    // Reads the model and not the painted cards, so rows scrolled out of sight are included.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        titles << list->model()->index(row, 0).data(ui::RecordModel::TitleRole).toString();
    }
    return titles;
}

} // namespace

// Most tests seed a desk, put a RecordsView on it and compare what the list tells with a value
// worked out separately: a table, a delegate that has measured nothing yet, or a plain scan of the
// records. Where Desk::changed is not connected to refresh(), the test calls refresh() itself
// after changing the state.
class RecordsListTest final : public QObject {
    Q_OBJECT
private slots:
    void filtersChooseTheListedEntries();
    void typingSearchesAndKeepsFocus();
    void cardsShowTheirTextsAndButtons();
    void archiveAndRestoreMoveAnEntryBetweenPages();
    void categoryPickerOffersTheTableAndAStoredValue();
    void modelStaysConsistent();
    void cardHeightsFollowWidthAndEdits();
    void cardHeightsAreThoseOfTheLaidOutCard();
    void cardsFollowEveryCommittedField();
    void keysRunTheCardsActions();
    void indexFindsWhatEachRecordSays();
};

void RecordsListTest::filtersChooseTheListedEntries() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {
        entry("Articles", Category::formation, 0),
        entry("Rent 2024", Category::receipts, 2024),
        entry("March", Category::bankStatements, 2025),
        document("Harbor lease", "lease.pdf", "signed", Category::formation, 2025),
        entry("Café receipt", Category::receipts, 2025),
        entry("Old invoice", Category::invoices, 2025, true),
        entry("Old permit", Category::licenses, 0, true),
    };
    // A search runs over title, file name, note and category as one text joined by spaces. "lease
    // lease." therefore matches "Harbor lease lease.pdf" across two fields, and "SIGNED form" runs
    // from the note into "Formation". " articles" finds nothing, because the title comes first
    // with no space before it. Case is folded but accents are kept, so "cafe" misses "Café" while
    // "CAFÉ" finds it.
    const struct {
        const char* what;
        Page page;
        std::int64_t year;
        bool allYears;
        std::optional<CategoryTerm> cat;
        const char* query;
        QStringList titles;
    } cases[] = {
        {"permanent with 2025",
         Page::files,
         2025,
         false,
         std::nullopt,
         "",
         {"Articles", "March", "Harbor lease", "Café receipt"}},
        {"permanent with 2024",
         Page::files,
         2024,
         false,
         std::nullopt,
         "",
         {"Articles", "Rent 2024"}},
        {"all years, archived left out",
         Page::files,
         2025,
         true,
         std::nullopt,
         "",
         {"Articles", "Rent 2024", "March", "Harbor lease", "Café receipt"}},
        {"archive page", Page::trash, 2025, false, std::nullopt, "", {"Old invoice", "Old permit"}},
        {"archive page, all years",
         Page::trash,
         2023,
         true,
         std::nullopt,
         "",
         {"Old invoice", "Old permit"}},
        {"category exactly",
         Page::files,
         2025,
         true,
         Category::receipts,
         "",
         {"Rent 2024", "Café receipt"}},
        {"category found by search", Page::files, 2025, false, std::nullopt, "bank", {"March"}},
        {"upper-case search", Page::files, 2025, false, std::nullopt, "BANK", {"March"}},
        {"across title and file name",
         Page::files,
         2025,
         false,
         std::nullopt,
         "lease lease.",
         {"Harbor lease"}},
        {"across note and category",
         Page::files,
         2025,
         false,
         std::nullopt,
         "SIGNED form",
         {"Harbor lease"}},
        {"accents count", Page::files, 2025, false, std::nullopt, "cafe", {}},
        {"accents match", Page::files, 2025, false, std::nullopt, "CAFÉ", {"Café receipt"}},
        {"query not trimmed", Page::files, 2025, false, std::nullopt, " articles", {}},
        {"nothing matches", Page::files, 2025, true, Category::payroll, "", {}},
    };
    // One desk and one view serve all cases, so each refresh has to replace whatever the case
    // before left in the list.
    Seeded seeded(firm);
    ui::RecordsView view(seeded.desk);
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    auto* empty = view.findChild<QLabel*>(QStringLiteral("emptyRecords"));
    for (const auto& c : cases) {
        DeskDoor::state(seeded.desk).page = c.page;
        seeded.desk.setYear(c.year);
        seeded.desk.setAllYears(c.allYears);
        seeded.desk.setCategory(c.cat);
        seeded.desk.setQuery(c.query);
        view.refresh();
        QCOMPARE_EQ(shownTitles(list), c.titles);
        // The list and the empty notice take turns. isHidden() is used because the view itself is
        // never shown here.
        QCOMPARE_EQ(empty->isHidden(), !c.titles.isEmpty());
        QCOMPARE_EQ(list->isHidden(), c.titles.isEmpty());
    }
    QCOMPARE_EQ(empty->text(),
                QStringLiteral("No entries here. Add a file or change the filters."));
}

void RecordsListTest::typingSearchesAndKeepsFocus() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {entry("Rent", Category::receipts, 0), entry("Bill", Category::invoices, 0)};
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    ui::RecordsView view(seeded.desk);
    // With this connection each typed letter goes to the desk and comes back as a refresh of the
    // view. That refresh must not take the focus from the search field or move its cursor, which
    // is what the last two checks look at.
    connect(&seeded.desk, &Desk::changed, &view, &ui::RecordsView::refresh);
    view.resize(700, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("search"));
    QCOMPARE_EQ(search->placeholderText(), QStringLiteral("Find a document, entry or note"));
    QCOMPARE_EQ(search->accessibleName(), search->placeholderText());
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("REN"));
    QCOMPARE_EQ(seeded.desk.state().query, std::string("REN"));
    QCOMPARE_EQ(shownTitles(view.findChild<QListView*>(QStringLiteral("records"))),
                QStringList{"Rent"});
    QVERIFY(search->hasFocus());
    QCOMPARE_EQ(search->cursorPosition(), 3);
}

void RecordsListTest::cardsShowTheirTextsAndButtons() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    // The list for 2025 holds the permanent document in row 0 and this expense in row 1. The
    // archived bill shows up only on the archive page.
    Record expense = entry("Fuel", Category::receipts, 2025);
    expense.mode = Mode::expense;
    expense.cents = 4200;
    expense.posted = 757000000.0;
    firm.records = {document("Articles", "articles.pdf", "", Category::formation, 0), expense,
                    entry("Old bill", Category::invoices, 2025, true)};
    Seeded seeded(firm);
    seeded.desk.setYear(2025);
    DeskDoor::state(seeded.desk).page = Page::files;
    ui::RecordsView view(seeded.desk);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    auto* delegate = qobject_cast<ui::RecordDelegate*>(list->itemDelegate());
    QVERIFY(delegate);
    // Gathers a card's category and year line, its amount and its button labels. The buttons come
    // from the delegate, which works them out for each index; they are not widgets that could be
    // searched for.
    const auto texts = [&](int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QStringList buttons;
        for (const auto& button : delegate->buttons(index)) {
            buttons << button.text;
        }
        return QStringList{index.data(ui::RecordModel::MetaRole).toString(),
                           index.data(ui::RecordModel::AmountRole).toString(),
                           buttons.join(QLatin1Char(' '))};
    };
    // Preview is offered only for the record with a file name. The 4200 cents of the expense read
    // as $42.00, and an entry without an amount leaves that text empty.
    QCOMPARE_EQ(texts(0), (QStringList{"Formation  ·  Permanent", "", "Preview Edit Archive"}));
    QCOMPARE_EQ(texts(1), (QStringList{"Receipts  ·  2025", "Expense  $42.00", "Edit Archive"}));
    // The refresh is called by hand, as this view is not connected to the desk's signal.
    DeskDoor::state(seeded.desk).page = Page::trash;
    view.refresh();
    QCOMPARE_EQ(texts(0), (QStringList{"Invoices  ·  2025", "", "Restore"}));
}

void RecordsListTest::archiveAndRestoreMoveAnEntryBetweenPages() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {entry("Rent", Category::receipts, 0), entry("Bill", Category::invoices, 0)};
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    ui::RecordsView view(seeded.desk);
    connect(&seeded.desk, &Desk::changed, &view, &ui::RecordsView::refresh);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    auto* delegate = qobject_cast<ui::RecordDelegate*>(list->itemDelegate());
    // The buttons are painted by the delegate, so a click goes to the list's viewport at the
    // centre of the button's rectangle. The card must be laid out and visible for that, which is
    // why the view is shown first.
    const auto click = [&](int row, const QString& text) {
        for (const auto& button : delegate->buttons(list->model()->index(row, 0))) {
            if (button.text == text) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.rect.center());
                QCoreApplication::processEvents();
                return;
            }
        }
        QFAIL("no such button");
    };
    // Archiving acts at once, and Undo takes it back.
    click(1, QStringLiteral("Archive"));
    // The records stay in the desk's list in both states: archiving sets a flag on records[1] and
    // does not move it. Undo and redo can therefore be checked at the same position.
    QTRY_VERIFY(seeded.desk.firms()[0].records[1].archived);
    QCOMPARE_EQ(seeded.desk.undoName(), std::string("Archive “Bill”"));
    seeded.desk.undo();
    QVERIFY(!seeded.desk.firms()[0].records[1].archived);
    seeded.desk.redo();
    QVERIFY(seeded.desk.firms()[0].records[1].archived);
    view.refresh();
    QCOMPARE_EQ(shownTitles(list), QStringList{"Rent"});
    QVERIFY(seeded.desk.firms()[0].records[1].archived);
    DeskDoor::state(seeded.desk).page = Page::trash;
    view.refresh();
    QCOMPARE_EQ(shownTitles(list), QStringList{"Bill"});
    click(0, QStringLiteral("Restore"));
    QVERIFY(!seeded.desk.firms()[0].records[1].archived);
    // Restoring the only archived entry empties the archive page, so its notice must appear.
    QVERIFY(!view.findChild<QLabel*>(QStringLiteral("emptyRecords"))->isHidden());
}

void RecordsListTest::categoryPickerOffersTheTableAndAStoredValue() {
    Seeded seeded(Firm::init("Harbor Books", Structure::partnership, ""));
    ui::RecordsView view(seeded.desk);
    auto* picker = view.findChild<QComboBox*>(QStringLiteral("category"));
    const auto items = [&] {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i) {
            texts << picker->itemText(i);
        }
        return texts;
    };
    // "All categories" takes index 0, so the categories of the table start at 1.
    QStringList expected{"All categories"};
    for (const Category category : all<Category>()) {
        expected << ui::qs(shown(category));
    }
    QCOMPARE_EQ(items(), expected);
    // A long stored category is elided: it never widens the filter bar.
    const int width = picker->sizeHint().width();
    auto* label = view.findChild<QLabel*>(QStringLiteral("categoryLabel"));
    QCOMPARE_EQ(label->buddy(), picker);
    QVERIFY(label->isHidden());

    const std::string stored = "Miscellaneous supplies and other small purchases";
    // A category that is not in the table still has to be shown as the current choice, so the
    // picker appends it as one more item at the end.
    seeded.desk.setCategory(CategoryTerm::fromToken(stored));
    view.refresh();
    QCOMPARE_EQ(items(), expected + QStringList{ui::qs(stored)});
    QCOMPARE_EQ(picker->currentText(), ui::qs(stored));
    QCOMPARE_EQ(picker->sizeHint().width(), width);
    // Filling the picker again must not write back to the desk, so the stored category is still
    // the filter after the refresh.
    QCOMPARE_EQ(seeded.desk.state().cat, std::optional(CategoryTerm::fromToken(stored)));
    // Index 4 is the fourth category of the table, bank statements, because index 0 stands for
    // all. Choosing index 0 clears the filter instead of setting a category.
    picker->setCurrentIndex(4);
    QCOMPARE_EQ(seeded.desk.state().cat, std::optional(CategoryTerm(Category::bankStatements)));
    picker->setCurrentIndex(0);
    QVERIFY(!seeded.desk.state().cat);
}

void RecordsListTest::modelStaysConsistent() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    // The remainders spread the records over two categories, permanent and 2025, and archived or
    // not. The multiples of 7 below 40 are 0, 7, 14, 21, 28 and 35, so six records are archived.
    for (int i = 0; i < 40; ++i) {
        firm.records.push_back(entry("Entry " + std::to_string(i),
                                     i % 2 ? Category::receipts : Category::payroll,
                                     i % 3 ? 2025 : 0, i % 7 == 0));
    }
    Seeded seeded(firm);
    seeded.desk.setYear(2025);
    ui::RecordsView view(seeded.desk);
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    // The tester follows the model's signals and reports a test failure when the announced row
    // changes do not fit the rows it then finds.
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The queries go from all rows to a few, to other ones, to none and back to all, so rows are
    // both removed and added under the tester's eye.
    for (const char* query : {"", "entry 1", "3", "nothing", ""}) {
        seeded.desk.setQuery(query);
        view.refresh();
    }
    DeskDoor::state(seeded.desk).page = Page::trash;
    view.refresh();
    QCOMPARE_EQ(list->model()->rowCount(), 6);
    // Record 0 is archived, as 0 is a multiple of 7, so it heads the archive page and its new
    // title must appear in the first row.
    Firm changed = seeded.desk.firms()[0];
    changed.records[0].title = "Renamed";
    seeded.desk.commit(changed);
    view.refresh();
    QCOMPARE_EQ(shownTitles(list).front(), QStringLiteral("Renamed"));
}

// Each card's height as laid out (from its top to the next card's, and the last
// card's own) against a delegate that has measured nothing yet.
void RecordsListTest::cardHeightsFollowWidthAndEdits() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    // Long enough to wrap in a narrow window, but still on one line at a width of 900. The checks
    // below rely on both.
    const std::string longTitle =
        "Signed lease for the harbor storefront with the two renewal options and the deposit";
    firm.records = {
        entry("Rent", Category::receipts, 0),
        entry(longTitle, Category::formation, 0),
        document("Permit", "permit.pdf", "", Category::licenses, 0),
        entry("Bill", Category::invoices, 0),
    };
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    ui::RecordsView view(seeded.desk);
    connect(&seeded.desk, &Desk::changed, &view, &ui::RecordsView::refresh);
    view.resize(900, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    // Pending layout work is done first, so the rectangles are current. A card kept at an old
    // height shifts the top of the next one, which the distance between the tops brings to light.
    const auto laidOut = [&] {
        QCoreApplication::processEvents();
        QList<int> heights;
        const int rows = list->model()->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            heights << (row + 1 < rows
                            ? list->visualRect(list->model()->index(row + 1, 0)).top() - rect.top()
                            : rect.height());
        }
        return heights;
    };
    const auto measured = [&] {
        // A delegate made on the same list takes its width and font from there but holds no
        // earlier measurements. A difference from laidOut() therefore means that the view kept a
        // stale height.
        const ui::RecordDelegate fresh(list);
        QList<int> heights;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            heights
                << fresh.sizeHint(QStyleOptionViewItem(), list->model()->index(row, 0)).height();
        }
        return heights;
    };
    // Changes a copy of the firm and commits it as a whole. notify() then has the connected view
    // refresh.
    const auto edit = [&](int at, const std::function<void(Record&)>& change) {
        Firm changed = seeded.desk.firms()[0];
        change(changed.records[std::size_t(at)]);
        seeded.desk.commit(changed);
        DeskDoor::notify(seeded.desk);
    };
    const QList<int> wide = laidOut();
    QCOMPARE_EQ(wide, measured());
    QCOMPARE_EQ(wide[1], wide[0]);

    view.resize(420, 900);
    // The new width reaches the cards through events, so the check is repeated until the long
    // title has wrapped and its card is higher than a one-line card.
    QTRY_COMPARE_GT(laidOut()[1], wide[0]);
    QCOMPARE_EQ(laidOut(), measured());

    // The row count stays at four, so the row is not new: the height has to change for a card the
    // list already holds.
    edit(0, [](Record& r) { r.note = "Paid by check\nsecond line"; });
    QCOMPARE_EQ(list->model()->rowCount(), 4);
    QCOMPARE_GT(laidOut()[0], wide[0]);
    QCOMPARE_EQ(laidOut(), measured());

    edit(2, [&](Record& r) { r.title = longTitle; });
    QCOMPARE_EQ(laidOut(), measured());

    // A new entry in front moves every other one a place back.
    Firm added = seeded.desk.firms()[0];
    Record fresh = entry("Deposit receipt", Category::receipts, 0);
    fresh.note = "Held by the landlord";
    // Every row number moves up by one. Heights remembered by row alone would now belong to the
    // wrong cards.
    added.records.insert(added.records.begin(), fresh);
    seeded.desk.commit(added);
    DeskDoor::notify(seeded.desk);
    QCOMPARE_EQ(shownTitles(list).front(), QStringLiteral("Deposit receipt"));
    QCOMPARE_EQ(laidOut(), measured());

    // Archived cards lose their Edit button; the archive and the documents
    // page after a restore measure theirs again.
    seeded.desk.toggleArchive(seeded.desk.firms()[0].records[2]);
    QCOMPARE_EQ(laidOut(), measured());
    DeskDoor::state(seeded.desk).page = Page::trash;
    view.refresh();
    // Records[2] is the long-titled lease here, because the deposit receipt in front has moved it
    // from 1 to 2.
    QCOMPARE_EQ(shownTitles(list), QStringList{QString::fromStdString(longTitle)});
    QCOMPARE_EQ(laidOut(), measured());
    seeded.desk.toggleArchive(seeded.desk.firms()[0].records[2]);
    DeskDoor::state(seeded.desk).page = Page::files;
    view.refresh();
    QCOMPARE_EQ(list->model()->rowCount(), 5);
    QCOMPARE_EQ(laidOut(), measured());

    view.resize(900, 900);
    // Wide again, the lease in row 2 must shrink back to the height of a one-line card.
    QTRY_COMPARE_EQ(laidOut()[2], wide[0]);
    QCOMPARE_EQ(laidOut(), measured());
}

// A card's height, however the list tells it (a plain text is not laid out
// when even its widest characters would fit), is that of the card's geometry
// as painted, for every mix of texts, amount, buttons and width.
void RecordsListTest::cardHeightsAreThoseOfTheLaidOutCard() {
    // The texts mix short and long ones, the widest letters, accented letters and several kinds of
    // line break, among them the Unicode line separator. A shortcut that judges a text by its
    // length alone would go wrong on the breaks.
    const std::string titles[] = {"Rent",
                                  std::string(48, 'W'),
                                  "Signed lease for the harbor storefront with the renewal options",
                                  "Café receipt",
                                  "Line\nbreak",
                                  "Zeile\u2028zwei",
                                  "Überweisung für die Miete des Ladens am Hafen mit beiden "
                                  "Verlängerungen und der Kaution"};
    const std::string notes[] = {"",
                                 "paid",
                                 "renewal\nin March",
                                 "one\rtwo",
                                 "tab\there",
                                 std::string(70, 'm'),
                                 "Déjà vu",
                                 "Zahlungsbestätigung für die Lieferung vom Hafenlager, die "
                                 "Rechnung und die Gutschrift"};
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    int n = 0;
    for (const std::string& title : titles) {
        for (const std::string& note : notes) {
            // Each pair of title and note comes four ways: a plain entry, a document, an archived
            // entry, and a document with an amount. With 7 titles and 8 notes that makes 7 * 8 * 4
            // = 224 records.
            for (int variant = 0; variant < 4; ++variant) {
                Record record = variant % 2 == 0
                                    ? entry(title, Category::receipts, 0, variant == 2)
                                    : document(title, "scan-" + std::to_string(n) + ".pdf", "",
                                               Category::invoices, 0);
                if (!record.filename.empty()) {
                    // Sixty letters and n as four hexadecimal digits make 64 characters that
                    // differ from record to record: n = 10 ends in "000a".
                    record.hash = std::string(60, 'c') +
                                  QStringLiteral("%1").arg(n, 4, 16, QChar('0')).toStdString();
                }
                record.note = note;
                if (variant == 3) {
                    record.mode = Mode::expense;
                    record.year = 2023;
                    // 12,345,678,900 cents, or $123,456,789.00, gives a wide amount that has to
                    // share the card with the texts.
                    record.cents = 123'456'789'00;
                    record.posted = 1.7e9;
                }
                // Revisions are looked up by record id, so each record needs one of its own.
                record.id = Uuid::random();
                firm.records.push_back(record);
                ++n;
            }
        }
    }
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    // The documents with an amount belong to 2023, and this keeps them in the list whatever year
    // is selected.
    DeskDoor::state(seeded.desk).allYears = true;
    ui::RecordsView view(seeded.desk);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    for (const Page page : {Page::files, Page::trash}) {
        DeskDoor::state(seeded.desk).page = page;
        view.refresh();
        QVERIFY(list->model()->rowCount() > 0);
        for (const int width : {360, 520, 700, 1400}) {
            view.resize(width, 600);
            QCoreApplication::processEvents();
            // A new delegate for each width, so no height measured at another width can answer.
            const ui::RecordDelegate fresh(list);
            // The height is 0 because geometry() works the card's height out from the width and
            // the content.
            const QRect row(0, 0, list->viewport()->width(), 0);
            // The told height may exceed the painted card by a fixed margin. The first card sets
            // that margin for this width, and the others must match it exactly. A text that was
            // wrongly taken for a single line would change the difference.
            std::optional<int> gap;
            for (int at = 0; at < list->model()->rowCount(); ++at) {
                const QModelIndex index = list->model()->index(at, 0);
                const int told = fresh.sizeHint(QStyleOptionViewItem(), index).height();
                const int card = fresh.geometry(row, index).card.height();
                if (!gap) {
                    gap = told - card;
                }
                QVERIFY2(told - card == *gap,
                         qPrintable(QStringLiteral("%1 wide: %2")
                                        .arg(row.width())
                                        .arg(index.data(ui::RecordModel::TitleRole).toString())));
            }
        }
    }
}

// Each shown field that a commit changes, in any one record, reaches that
// record's card, its measured height and the page's filters; the other
// cards stay as they were.
void RecordsListTest::cardsFollowEveryCommittedField() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {
        entry("Rent", Category::receipts, 2025),
        document("Permit", "permit.pdf", "", Category::licenses, 2025),
        entry("Bill", Category::invoices, 0),
    };
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    seeded.desk.setYear(2025);
    ui::RecordsView view(seeded.desk);
    connect(&seeded.desk, &Desk::changed, &view, &ui::RecordsView::refresh);
    view.resize(520, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));

    // What the list shows: each card's texts, buttons and height as held.
    const auto shown = [&] {
        // The heights come from the list's own delegate, with whatever it has kept from earlier
        // refreshes. This side is the one that can be out of date.
        QCoreApplication::processEvents();
        QStringList cards;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex at = list->model()->index(row, 0);
            cards << QStringList{at.data(ui::RecordModel::TitleRole).toString(),
                                 at.data(ui::RecordModel::MetaRole).toString(),
                                 at.data(ui::RecordModel::NoteRole).toString(),
                                 at.data(ui::RecordModel::AmountRole).toString(),
                                 at.data(ui::RecordModel::FileRole).toString(),
                                 QString::number(list->sizeHintForIndex(at).height())}
                         .join(QLatin1Char('|'));
        }
        return cards;
    };
    // What it should show: the desk's records read afresh, measured by a
    // delegate that has measured nothing yet.
    const auto expected = [&] {
        // Builds the same strings without the view's index, filter or delegate, so nothing kept
        // from before a commit can reach them.
        const ui::RecordDelegate fresh(list);
        ui::RecordModel model;
        auto listing = std::make_shared<ui::Listing>();
        for (const Record& record : seeded.desk.current()->records) {
            listing->records.push_back(std::make_shared<const Record>(record));
        }
        // One revision for each record is needed. They can all be 0, as this delegate has no
        // earlier measurement to tell apart.
        listing->revisions.assign(listing->records.size(), 0);
        std::vector<int> rows;
        for (std::size_t i = 0; i < listing->records.size(); ++i) {
            const Record& r = *listing->records[i];
            // The page's filter written out: active entries that are permanent or of 2025. The
            // years here must match the setYear() call above.
            if (!r.archived && (r.year == 0 || r.year == 2025)) {
                rows.push_back(int(i));
            }
        }
        model.set(listing, rows);
        QStringList cards;
        for (int row = 0; row < model.rowCount(); ++row) {
            const Record& r = *model.record(model.index(row));
            const QModelIndex at = model.index(row);
            cards << QStringList{QString::fromStdString(r.title),
                                 ui::metaText(r),
                                 QString::fromStdString(r.note),
                                 ui::amountText(r),
                                 r.filename.empty() ? "false" : "true",
                                 QString::number(
                                     fresh.sizeHint(QStyleOptionViewItem(), at).height())}
                         .join(QLatin1Char('|'));
        }
        return cards;
    };
    QCOMPARE_EQ(shown(), expected());
    const std::string longTitle =
        "Signed permit for the harbor storefront with the two renewal options and the deposit";
    // The changes are applied in this order and add up on the same record. The amount starts at
    // 12550 cents and the next change makes it 12551, so $125.50 becomes $125.51. The year 2024
    // and the archive flag each take the card off the page, and the change after brings it back.
    const struct {
        const char* name;
        std::function<void(Record&)> change;
    } changes[] = {
        {"title", [&](Record& r) { r.title = longTitle; }},
        {"category", [](Record& r) { r.category = Category::payroll; }},
        {"year to Permanent", [](Record& r) { r.year = 0; }},
        {"note", [](Record& r) { r.note = "Paid by check\nsecond line"; }},
        {"amount",
         [](Record& r) {
             // An amount belongs to a tax year.
             r.mode = Mode::income;
             r.cents = 12550;
             r.year = 2025;
         }},
        {"cents", [](Record& r) { r.cents += 1; }},
        {"another year", [](Record& r) { r.year = 2024; }},
        {"this year again", [](Record& r) { r.year = 2025; }},
        {"archived", [](Record& r) { r.archived = true; }},
        {"restored", [](Record& r) { r.archived = false; }},
    };
    // Each of the three records goes through all ten changes while the others keep what they had,
    // so each comparison also covers cards that should not have changed.
    for (std::size_t at = 0; at < 3; ++at) {
        for (const auto& c : changes) {
            Firm changed = seeded.desk.firms()[0];
            c.change(changed.records[at]);
            seeded.desk.commit(changed);
            DeskDoor::notify(seeded.desk);
            // Compared by hand, so that the failure message can name the record and the change
            // along with both lists.
            if (shown() != expected()) {
                QFAIL(qPrintable(QStringLiteral("record %1, %2: the list shows %3, not %4")
                                     .arg(at)
                                     .arg(c.name, shown().join("; "), expected().join("; "))));
            }
        }
    }
}

// The menu key and Shift+F10 offer a card's buttons, Return and the keypad's
// Enter run its first one, and a menu item runs its own.
void RecordsListTest::keysRunTheCardsActions() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records = {entry("Rent", Category::receipts, 0),
                    document("Permit", "permit.pdf", "", Category::licenses, 0)};
    Seeded seeded(firm);
    DeskDoor::state(seeded.desk).page = Page::files;
    ui::RecordsView view(seeded.desk);
    connect(&seeded.desk, &Desk::changed, &view, &ui::RecordsView::refresh);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* list = view.findChild<QListView*>(QStringLiteral("records"));
    list->setFocus();
    // The keys act on the list's current card, so each step sets it again instead of relying on
    // where the last one left it.
    const auto at = [&](int row) { list->setCurrentIndex(list->model()->index(row, 0)); };

    at(0);
    // Rent has no file, so its menu starts with Edit. Permit has one and starts with Preview.
    QCOMPARE_EQ(menuAfter(list, Qt::Key_Menu, Qt::NoModifier), (QStringList{"Edit", "Archive"}));
    at(1);
    QCOMPARE_EQ(menuAfter(list, Qt::Key_F10, Qt::ShiftModifier),
                (QStringList{"Preview", "Edit", "Archive"}));
    // The keypad's Enter arrives with KeypadModifier set, so it must not be taken for a key with a
    // modifier held down.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                         std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        at(0);
        QTest::keyClick(list, key, modifiers);
        QTRY_VERIFY(seeded.desk.state().modal == Sheet::record);
        QCOMPARE_EQ(seeded.desk.state().rec.title, std::string("Rent"));
        // The sheet is closed before the next key, as otherwise the second round would find it
        // still open and pass without having done anything.
        seeded.desk.dismiss();
    }
    // With another modifier, Return is the list's own.
    at(0);
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    // An action started by the key might be queued, so events are processed before the check that
    // no sheet is open.
    QCoreApplication::processEvents();
    QVERIFY(!seeded.desk.state().modal);

    at(0);
    // The last argument picks the menu item by position: 1 is Archive in the list of Edit and
    // Archive.
    menuAfter(list, Qt::Key_Menu, Qt::NoModifier, 1);
    QTRY_VERIFY(seeded.desk.firms()[0].records[0].archived);
    QCOMPARE_EQ(shownTitles(list), QStringList{"Permit"});
}

// The index against a plain reading of the filters, record by record, as the
// records change in the ways the desk changes them.
void RecordsListTest::indexFindsWhatEachRecordSays() {
    const char* const titles[] = {"Rent", "Café receipt", "Invoice 2024/3", "Lease", "Permit"};
    const char* const notes[] = {"", "paid by check", "renewal\nin March", "tab"};
    const CategoryTerm cats[] = {Category::receipts, Category::invoices, Category::formation,
                                 CategoryTerm::fromToken("Misc")};
    std::vector<Record> records;
    // Titles repeat every 5 records, categories and notes every 4, years every 3 and the archive
    // flag every 7, so the combinations vary along the list. Record 1 is of 2024, record 2 of 2025
    // and record 3 permanent.
    for (int i = 0; i < 40; ++i) {
        Record record = entry(std::string(titles[i % 5]) + " " + std::to_string(i), cats[i % 4],
                              i % 3 == 0 ? 0 : 2023 + i % 3, i % 7 == 0);
        record.note = notes[i % 4];
        if (i % 2 == 0) {
            record.filename = "scan-" + std::to_string(i) + ".pdf";
        }
        records.push_back(record);
    }
    // A text may hold a NUL of its own; a hit must still lie inside one text.
    records[5].note = std::string("x\0y", 3);

    // The reference: each record is folded and searched anew, with nothing kept between calls. It
    // returns positions in `records` in ascending order, the same form refilter() returns. An
    // empty query is found in any text, so it filters nothing out.
    const auto expected = [&](const ui::RecordQuery& query) {
        std::vector<int> rows;
        const std::string needle = text::fold(query.query);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            const std::string folded = text::fold(r.title + " " + r.filename + " " + r.note + " " +
                                                  std::string(r.category.shown()));
            if (r.archived == query.archived &&
                (query.allYears || r.year == 0 || r.year == query.year) &&
                (!query.cat || r.category == *query.cat) &&
                folded.find(needle) != std::string::npos) {
                rows.push_back(int(i));
            }
        }
        return rows;
    };
    // The NULs are the needle's own: "misc" then a NUL would match across
    // the end of a text that ends with the category.
    const std::string queries[] = {"",
                                   "rent",
                                   "RENT 1",
                                   "e",
                                   " ",
                                   "2024",
                                   "misc",
                                   "CAFÉ",
                                   "pdf receipts",
                                   "x",
                                   std::string("x\0y", 3),
                                   std::string("misc\0", 5),
                                   std::string(1, '\0'),
                                   "nothing",
                                   "scan-10.pdf"};
    // Payroll and Storage are in no record at first and come in with later steps. The index must
    // give no rows for them until then, and find them once they are there.
    const struct {
        bool archived;
        bool allYears;
        std::int64_t year;
        std::optional<CategoryTerm> cat;
    } filters[] = {{false, false, 2024, std::nullopt},
                   {false, true, 2024, std::nullopt},
                   {true, true, 2025, std::nullopt},
                   {false, true, 2025, CategoryTerm::fromToken("Misc")},
                   {false, false, 2025, Category::payroll},
                   {false, true, 2024, CategoryTerm::fromToken("Storage")}};
    // Once as a commit tells the change (the run it replaced, which the
    // index follows) and once without it (the index lines the lists up).
    const std::vector<Record> initial = records;
    // The records go back to their first state, and the index and revisions start anew, so both
    // rounds go through the same steps.
    for (const bool told : {false, true}) {
        records = initial;
        ui::RecordIndex index;
        const Uuid owner = Uuid::random();
        Revisions revisions;
        revisions.reload();
        // The list as the revisions last heard of it. Each call of note() reports the step from
        // here to the present records and then moves this copy forward.
        std::vector<Record> noted = records;
        const auto note = [&] {
            if (told) {
                revisions.note(owner, noted, records);
            } else {
                revisions.note(noted, records);
            }
            noted = records;
        };
        const auto check = [&](const char* step) {
            note();
            // The first update() must report a change and the second, with nothing new, must not.
            // On the first look the records equal `noted`, but the index is still empty, so it
            // changes all the same.
            QVERIFY(index.update(owner, records, revisions));
            QVERIFY(!index.update(owner, records, revisions));
            QCOMPARE_EQ(index.listing()->records.size(), records.size());
            // The listing has to hold the same records in the same order, each with the revision
            // its id has now. Rows returned by refilter() are positions in this list.
            for (std::size_t i = 0; i < records.size(); ++i) {
                QVERIFY(*index.listing()->records[i] == records[i]);
                QCOMPARE_EQ(index.listing()->revisions[i], revisions.of(records[i].id));
            }
            for (const auto& filter : filters) {
                for (const std::string& query : queries) {
                    ui::RecordQuery q;
                    q.archived = filter.archived;
                    q.allYears = filter.allYears;
                    q.year = filter.year;
                    q.cat = filter.cat;
                    q.query = query;
                    // The query alone changes between these calls, so one updated index answers
                    // all pairs of filter and text.
                    const std::vector<int> rows = index.refilter(q);
                    if (rows != expected(q)) {
                        // A NUL in the query is written out as \0, as the printed message would
                        // otherwise end there.
                        QFAIL(qPrintable(QStringLiteral("%1: \"%2\" in %3 finds other records")
                                             .arg(step,
                                                  QString::fromStdString(query).replace(
                                                      QChar(0), QStringLiteral("\\0")),
                                                  filter.cat ? ui::qs(filter.cat->token())
                                                             : QStringLiteral("every category"))));
                    }
                }
            }
        };
        check("first look");
        Record added = entry("Deposit", CategoryTerm::fromToken("Misc"), 0);
        added.note = "held by the landlord";
        // All positions shift by one, though only one record is new.
        records.insert(records.begin(), added);
        check("an entry in front");
        // Two neighbouring records change in different fields, and one of them moves to another
        // category.
        records[10].note = "signed in May";
        records[11].category = Category::receipts;
        check("edits");
        // A change to any one field is a change of the list, which shows it.
        const std::function<void(Record&)> fields[] = {
            [](Record& r) { r.id = Uuid::random(); },
            [](Record& r) { r.title += "!"; },
            [](Record& r) { r.category = Category::payroll; },
            [](Record& r) { r.year += 1; },
            [](Record& r) { r.note += "!"; },
            [](Record& r) { r.mode = Mode::income; },
            [](Record& r) { r.cents += 1; },
            [](Record& r) { r.filename += "x"; },
            [](Record& r) { r.hash = std::string(64, 'b'); },
            [](Record& r) { r.archived = !r.archived; },
            [](Record& r) { r.posted = r.posted.value_or(0) + 1; },
        };
        // Only update() and the record itself are checked for each field, as going through all
        // filters follows once at the end. The changes stay on the record, so it differs in all of
        // these fields when check() runs.
        for (const auto& change : fields) {
            change(records[4]);
            note();
            QVERIFY(index.update(owner, records, revisions));
            QVERIFY(*index.listing()->records.at(4) == records[4]);
        }
        records[4].note = "noted after every field";
        check("each field changed");
        // A removal from the middle moves the later records one place forward.
        records.erase(records.begin() + 3);
        check("an entry removed");
        // Only the run between the records that stayed in place is looked at.
        std::swap(records[6], records[7]);
        check("two entries swapped");
        // The new record falls between records that keep their order, and it brings a category the
        // index has not met before.
        records.insert(records.begin() + 20,
                       entry("Storage unit", CategoryTerm::fromToken("Storage"), 2024));
        check("an entry of a new category in the middle");
        // The list keeps its length, so a comparison of sizes would not notice this change.
        records.pop_back();
        records.push_back(entry("Closing", Category::formation, 2024));
        check("the last entry replaced");
        // Two changes before the index looks again: the last alone does not
        // tell what the index holds.
        records[2].title = "Renamed";
        // Reported to the revisions without an update() of the index, which is then two steps
        // behind when check() reports the next change.
        note();
        records[7].note = "noted later";
        check("two changes at once");
        // With no records left, the listing and the result of each query must be empty, and going
        // from a full list to none still counts as a change.
        records.clear();
        check("no entries");
    }
}

QUILLBOX_UI_TEST(records_list, RecordsListTest)

} // namespace test_records_list
#include "test_records_list.moc"
