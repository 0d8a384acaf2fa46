// The editor sheets: which rows each shows, their titles, the pickers' items,
// how edits reach the desk, and the sheet's own alert.

#include "desk/desk.h"
#include "model/dates.h"
#include "model/firm.h"
#include "model/tables.h"
#include "storage/library.h"
#include "ui/sheets.h"
#include "ui/strings.h"
#include "ui_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace test_sheets_editors {

using namespace quillbox;

namespace {

// Drives the editor dialogs through a Desk on a temporary library and checks both directions: what
// a sheet shows for a given desk state, and what an edit does to that state. A test opens a sheet
// with a desk call, looks its widgets up by object name, acts on them, then reads the draft in
// desk.state() or the saved result in desk.firms(). Where a test needs a state without going
// through the usual calls, it writes it through DeskDoor::state and then calls DeskDoor::notify if
// the sheet must show it.
class FakePlatform final : public Platform {
public:
    // An empty answer stands for a chooser closed without a pick. The tests read the export
    // sheet's button but do not press it, so no path is needed.
    std::vector<Path> choose(const Panel&) override { return {}; }
    std::optional<Path> chooseSave(const std::string&, const std::string&,
                                   const std::string&) override {
        return {};
    }
    void reveal(const Path&) override {}
};

// A desk on a temporary library, the sheets over a window, refreshed on
// every change as the window does.
struct Seeded {
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The desk is given the platform, and the sheets are given the desk and the window,
    // so each must come after what it uses. The folder comes first so that it is removed last,
    // after the desk working in it is gone.
    QTemporaryDir folder;
    FakePlatform platform;
    Desk desk{platform};
    QWidget window;
    ui::Sheets sheets{desk, &window};
    explicit Seeded(const std::vector<Firm>& firms = {}) {
        const auto root = std::filesystem::path(folder.path().toStdString()) / "Quillbox";
        if (!firms.empty()) {
            // Written before start, so the desk finds these firms when it opens the folder. With
            // an empty list nothing is written and the desk starts on a folder that holds no
            // library.
            Library::init(root).save({Library::parts(firms)});
        }
        desk.start(root);
        // Both objects live in the test's thread, so refresh runs inside the signal's emission.
        // That is why tests can look at the dialog right after a desk call, without running the
        // event loop.
        QObject::connect(&desk, &Desk::changed, &sheets, &ui::Sheets::refresh);
        window.resize(1140, 760);
        window.show();
    }
    QDialog* dialog() const { return sheets.dialog(); }
    template <typename T> T* find(const char* name) const {
        // Gives null when no sheet is open or when it has no child of that name and type. Pointers
        // kept from here belong to the sheet then open, so look them up again after a dismiss.
        return dialog() ? dialog()->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    QString title() const {
        return find<QLabel>("headerTitle") ? find<QLabel>("headerTitle")->text() : QString();
    }
    // Unlike title(), this has no fallback for a missing label: call it only while a sheet with a
    // header is open.
    QString subtitle() const { return find<QLabel>("headerSubtitle")->text(); }
    // Whether the form row of the named field is shown.
    bool row(const char* name) const {
        auto* field = find<QWidget>(name);
        auto* form = dialog()->findChild<QFormLayout*>();
        int index = -1;
        QFormLayout::ItemRole role;
        // The layout reports -1 for a widget it does not hold, so a field outside the form counts
        // as not shown. The field must itself sit in the form; one nested inside a wrapper widget
        // would not be found.
        form->getWidgetPosition(field, &index, &role);
        return index >= 0 && form->isRowVisible(index);
    }
};

// The business the tests start from. A test that needs records or another structure changes this
// copy before handing it to Seeded, which saves it.
Firm harbor() {
    return Firm::init("Harbor Books", Structure::partnership, "");
}

QStringList items(const QComboBox* picker) {
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i) {
        texts << picker->itemText(i);
    }
    return texts;
}

} // namespace

// Every slot builds its own Seeded with its own temporary folder, so no desk state or saved record
// carries over from one test to the next.
class SheetsEditorsTest final : public QObject {
    Q_OBJECT
private slots:
    void entrySheetRowsFollowTheFiles();
    void permanentHidesTheTreatment();
    void yearPickerListsPermanentAndTheYears();
    void unlistedYearAndCategorySurviveASave();
    void pickersStoreTheChosenValue();
    void taskSheetDueToggles();
    void exportSheetTitles();
    void businessSheetAndPickedStructure();
    void failedSaveKeepsTheSheetAndShowsTheAlert();
    void amountAndDateAreCheckedAtTheField();
    void singleLineFieldsTakeNoLineBreaks();
    void previewWithoutFileShowsOnlyCloseAndEscapeDismisses();
};

// Runs each case on a newly opened entry sheet and compares header, rows and width with the table.
// The three-file case is the one that loses the title and treatment rows: one title cannot serve
// three files, so each keeps its own name.
void SheetsEditorsTest::entrySheetRowsFollowTheFiles() {
    const struct {
        const char* what;
        std::vector<std::filesystem::path> inputs;
        bool editing;
        const char* title;
        const char* subtitle;
        bool titleRow;
        // Null means that the files row must be hidden; otherwise this is its exact text.
        const char* files;
        bool treatment;
    } cases[] = {
        {"manual entry",
         {},
         false,
         "Save to Harbor Books",
         "Choose Permanent for records that belong in every tax year.",
         true,
         nullptr,
         true},
        {"one file",
         {"/home/me/Bank statement March.pdf"},
         false,
         "Save to Harbor Books",
         "Choose Permanent for records that belong in every tax year.",
         true,
         "Bank statement March.pdf",
         true},
        {"three files",
         {"/a/one.pdf", "/b/two.png", "/c/three.csv"},
         false,
         "Save to Harbor Books",
         "Each file keeps its name as its title.",
         false,
         "one.pdf, two.png, three.csv",
         false},
        {"editing",
         {},
         true,
         "Edit entry",
         "Choose Permanent for records that belong in every tax year.",
         true,
         nullptr,
         true},
    };
    Seeded seeded({harbor()});
    for (const auto& c : cases) {
        seeded.desk.beginRecord(false);
        // The paths are put straight into the state, so the files need not exist. Plain
        // assignments emit nothing: without the notify below, the sheet would still show the
        // manual entry that beginRecord opened.
        DeskDoor::state(seeded.desk).inputs = c.inputs;
        DeskDoor::state(seeded.desk).editing = c.editing;
        DeskDoor::notify(seeded.desk);
        QVERIFY(seeded.dialog());
        QCOMPARE_EQ(seeded.title(), QString::fromUtf8(c.title));
        QCOMPARE_EQ(seeded.dialog()->windowTitle(), QString::fromUtf8(c.title));
        QCOMPARE_EQ(seeded.subtitle(), QString::fromUtf8(c.subtitle));
        QCOMPARE_EQ(seeded.row("title"), c.titleRow);
        QCOMPARE_EQ(seeded.row("files"), c.files != nullptr);
        if (c.files) {
            // The label gives file names without their folders, joined by a comma and a space:
            // /a/one.pdf, /b/two.png and /c/three.csv read "one.pdf, two.png, three.csv".
            QCOMPARE_EQ(seeded.find<QLabel>("files")->text(), QString::fromUtf8(c.files));
        }
        QCOMPARE_EQ(seeded.row("treatment"), c.treatment);
        QCOMPARE_EQ(seeded.dialog()->width(), 510);
        // Closes the sheet so that the next case starts from a new one, and checks that it is gone
        // at once.
        seeded.desk.dismiss();
        QVERIFY(!seeded.dialog());
    }
}

// One sheet stays open for all the cases, so their order counts: the expense case after permanent
// income also checks that the hidden rows come back.
void SheetsEditorsTest::permanentHidesTheTreatment() {
    Seeded seeded({harbor()});
    seeded.desk.beginRecord(false);
    // Looked up once for the whole loop, which relies on the sheet updating its widgets in place
    // when the mode changes.
    auto* year = seeded.find<QComboBox>("year");
    const struct {
        const char* what;
        Mode mode;
        bool permanent;
        bool treatment;
        // Covers both the amount and the transaction date, which appear and disappear together.
        // Income alone is not enough: a permanent income entry shows neither.
        bool money;
    } cases[] = {
        {"record", Mode::record, false, true, false},
        {"income", Mode::income, false, true, true},
        {"permanent income", Mode::income, true, false, false},
        {"expense", Mode::expense, false, true, true},
    };
    for (const auto& c : cases) {
        // Mode buttons are named after the mode's token, as in "mode-Income". The temporary string
        // lives until the end of the full expression, so its c_str() is still valid inside find.
        seeded.find<QToolButton>((std::string("mode-") + std::string(token(c.mode))).c_str())
            ->click();
        QCOMPARE_EQ(seeded.desk.state().rec.mode, c.mode);
        // Item 0 is Permanent and item 1 the newest year, nowYear() + 2. The last case leaves item
        // 1 chosen, which the date checks after the loop depend on.
        year->setCurrentIndex(c.permanent ? 0 : 1);
        // A permanent entry is stored as year 0.
        QCOMPARE_EQ(seeded.desk.state().rec.year == 0, c.permanent);
        QCOMPARE_EQ(seeded.row("treatment"), c.treatment);
        QCOMPARE_EQ(seeded.row("amount"), c.money);
        QCOMPARE_EQ(seeded.row("posted"), c.money);
    }
    // The transaction date lies in the chosen year (the newest of the picker):
    // today's day and month there.
    QVERIFY(seeded.desk.state().rec.posted);
    auto* posted = seeded.find<QDateEdit>("posted");
    const QDate today = QDate::currentDate();
    QCOMPARE_EQ(posted->date().year(), int(nowYear() + 2));
    QCOMPARE_EQ(posted->date().month(), today.month());
    // February 29 has no counterpart two years on, so the 28th is expected: on February 29, 2028
    // the picker would show February 28, 2030.
    QCOMPARE_EQ(posted->date().day(), today.month() == 2 && today.day() == 29 ? 28 : today.day());
    posted->setDate(QDate(int(nowYear()), 3, 14));
    QVERIFY(seeded.desk.state().rec.posted);
    // The date is stored as an instant, so it is turned back into a local calendar day before
    // month and day are compared.
    const auto picked = *dates::local(*seeded.desk.state().rec.posted);
    QCOMPARE_EQ(picked.month, 3);
    QCOMPARE_EQ(picked.day, 14);
}

void SheetsEditorsTest::yearPickerListsPermanentAndTheYears() {
    Seeded seeded({harbor()});
    seeded.desk.beginRecord(false);
    const QStringList years = items(seeded.find<QComboBox>("year"));
    // 29 items with 2025 as the current year.
    QCOMPARE_EQ(years.size(), 1 + (nowYear() + 2 - 2000 + 1));
    QCOMPARE_EQ(years.front(), QStringLiteral("Permanent"));
    // Years run from newest to oldest. With 2025 as the current year the list is Permanent, then
    // 2027 down to 2000, which makes 1 + 28 items.
    QCOMPARE_EQ(years[1], QString::number(nowYear() + 2));
    QCOMPARE_EQ(years.back(), QStringLiteral("2000"));
    // A new entry opens on the current year, although two later years stand above it in the list.
    QCOMPARE_EQ(seeded.find<QComboBox>("year")->currentText(), QString::number(nowYear()));
    QCOMPARE_EQ(items(seeded.find<QComboBox>("category")).size(), 10);
}

// The year picker ends at 2000 and has no 1999 of its own, and Misc is not one of the listed
// categories. The sheet must add an item for each; otherwise confirming without a change would
// store some other value.
void SheetsEditorsTest::unlistedYearAndCategorySurviveASave() {
    Firm firm = harbor();
    Record old;
    old.title = "Old ledger";
    old.category = CategoryTerm::fromToken("Misc");
    old.year = 1999;
    old.mode = Mode::record;
    firm.records = {old};
    Seeded seeded({firm});
    seeded.desk.editRecord(seeded.desk.firms()[0].records[0]);
    auto* year = seeded.find<QComboBox>("year");
    auto* category = seeded.find<QComboBox>("category");
    QCOMPARE_EQ(year->currentText(), QStringLiteral("1999"));
    // The extra year goes right below 2000, which keeps the list in descending order. The extra
    // category goes to the end instead.
    QCOMPARE_EQ(items(year).indexOf(QStringLiteral("1999")), items(year).indexOf("2000") + 1);
    QCOMPARE_EQ(category->currentText(), QStringLiteral("Misc"));
    QCOMPARE_EQ(items(category).back(), QStringLiteral("Misc"));
    seeded.find<QPushButton>("confirm")->click();
    QVERIFY(!seeded.desk.state().issue);
    QVERIFY(!seeded.dialog());
    // Still one record: saving an edited entry replaces it and adds no second one.
    QCOMPARE_EQ(seeded.desk.firms()[0].records.size(), 1u);
    QCOMPARE_EQ(seeded.desk.firms()[0].records[0].year, 1999);
    QCOMPARE_EQ(seeded.desk.firms()[0].records[0].category, CategoryTerm::fromToken("Misc"));
}

// Each picker item stands for its value: picking one stores that value,
// whatever text the item shows.
void SheetsEditorsTest::pickersStoreTheChosenValue() {
    Seeded seeded({harbor()});
    seeded.desk.beginRecord(false);
    auto* category = seeded.find<QComboBox>("category");
    QCOMPARE_EQ(category->count(), int(all<Category>().size()));
    // setCurrentIndex emits nothing when the item is already current. Walking down from the last
    // item makes each step a real change, unless the sheet opens on the last one.
    for (int i = category->count() - 1; i >= 0; --i) {
        // The expected value is taken by position, so this also fixes that the picker lists the
        // categories in the order of all<Category>().
        const Category value = all<Category>()[std::size_t(i)];
        category->setCurrentIndex(i);
        QCOMPARE_EQ(category->currentText(), ui::qs(shown(value)));
        QVERIFY(seeded.desk.state().rec.category == value);
    }
    seeded.desk.dismiss();

    seeded.desk.editFirm(seeded.desk.firms()[0]);
    auto* structure = seeded.find<QComboBox>("structure");
    QCOMPARE_EQ(structure->count(), int(all<Structure>().size()));
    for (int i = 0; i < structure->count(); ++i) {
        const Structure value = all<Structure>()[std::size_t(i)];
        structure->setCurrentIndex(i);
        QCOMPARE_EQ(structure->currentText(), ui::qs(shown(value)));
        QVERIFY(seeded.desk.state().firm.structure == value);
    }
}

// The due date and the yearly repeat both hang on the hasDue box. The test switches it on, off and
// on again to show that switching it off forgets both values and does not merely hide their rows.
void SheetsEditorsTest::taskSheetDueToggles() {
    Seeded seeded({harbor()});
    seeded.desk.beginTask();
    QCOMPARE_EQ(seeded.title(), QStringLiteral("Task details"));
    QCOMPARE_EQ(seeded.subtitle(), QStringLiteral("Use an official notice or a confirmed date."));
    auto* hasDue = seeded.find<QCheckBox>("hasDue");
    auto* repeat = seeded.find<QCheckBox>("repeat");
    QVERIFY(!hasDue->isChecked());
    QVERIFY(!seeded.row("due"));
    QVERIFY(!seeded.row("repeat"));
    hasDue->click();
    QVERIFY(seeded.desk.state().task.due);
    QVERIFY(seeded.row("due"));
    repeat->click();
    QVERIFY(seeded.desk.state().task.repeatYearly);
    // A day far from today, so that a date surviving the next two clicks of the box would be
    // noticed: the due date must then be today and not June 2, 2030.
    seeded.find<QDateEdit>("due")->setDate(QDate(2030, 6, 2));
    QCOMPARE_EQ(dates::local(*seeded.desk.state().task.due)->year, 2030);
    hasDue->click();
    QVERIFY(!seeded.desk.state().task.due);
    QVERIFY(!seeded.desk.state().task.repeatYearly);
    QVERIFY(!seeded.row("repeat"));
    hasDue->click();
    // Both sides are cut to the start of their day, because the click and this call to now()
    // happen at different times.
    QCOMPARE_EQ(*dates::startOfDay(*seeded.desk.state().task.due),
                *dates::startOfDay(dates::now()));
    QVERIFY(!seeded.desk.state().task.repeatYearly);
    // The box is checked as well as the state: its row is shown again, and a leftover tick would
    // contradict the task.
    QVERIFY(!repeat->isChecked());
    QCOMPARE_EQ(seeded.find<QDateEdit>("due")->date(), QDate::currentDate());

    // A typed day that does not read is refused at the field, with why.
    auto* due = seeded.find<QDateEdit>("due");
    // The typed text is judged when the field loses focus, and focus moves between widgets only in
    // an active window.
    seeded.dialog()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(seeded.dialog()));
    due->setFocus();
    due->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(due, Qt::Key_Delete);
    QTest::keyClicks(due, QStringLiteral("April 31, 2030"));
    // Moving the focus away is what triggers the check of the typed day.
    repeat->setFocus();
    QTRY_VERIFY(repeat->hasFocus());
    QVERIFY(seeded.row("dueProblem"));
    QCOMPARE_EQ(seeded.find<QLabel>("dueProblem")->text(),
                QStringLiteral("Enter a date like May 14, 2026."));
    // The refused text leaves the earlier day in place, here today.
    QCOMPARE_EQ(due->date(), QDate::currentDate());
}

void SheetsEditorsTest::exportSheetTitles() {
    Seeded seeded({harbor()});
    const struct {
        bool backup;
        std::int64_t year;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {false, 2025, "Export 2025 tax packet",
         "Only active records for this year and permanent entries for Harbor Books will be "
         "copied."},
        {true, 2025, "Back up Harbor Books",
         "All years, tasks, notes and archived documents for this business will be copied."},
    };
    for (const auto& c : cases) {
        // Set before the sheet opens, because the packet's title names the desk's year. The backup
        // runs with the same year, yet its title and text must not mention it.
        seeded.desk.setYear(c.year);
        seeded.desk.openExport(c.backup);
        QCOMPARE_EQ(seeded.title(), QString::fromUtf8(c.title));
        QCOMPARE_EQ(seeded.subtitle(), QString::fromUtf8(c.subtitle));
        QCOMPARE_EQ(seeded.find<QPushButton>("confirm")->text(), QStringLiteral("Choose folder…"));
        QCOMPARE_EQ(seeded.find<QLabel>("exportText")->text(),
                    QStringLiteral("Exports are readable files. Choose a private folder outside "
                                   "cloud sync. No email will be sent."));
        seeded.desk.dismiss();
    }
}

void SheetsEditorsTest::businessSheetAndPickedStructure() {
    Firm firm = harbor();
    firm.structure = StructureTerm::fromToken("LLC");
    Seeded seeded({firm});
    seeded.desk.editFirm(seeded.desk.firms()[0]);
    QCOMPARE_EQ(seeded.title(), QStringLiteral("Edit business"));
    QCOMPARE_EQ(seeded.subtitle(),
                QStringLiteral("Use a name you’ll recognize. No tax ID needed."));
    auto* structure = seeded.find<QComboBox>("structure");
    QCOMPARE_EQ(items(structure).size(), 8);
    QCOMPARE_EQ(structure->currentText(), QStringLiteral("LLC"));
    // Each key reaches the desk's draft as it is typed, which the next check reads. The firm in
    // desk.firms() is compared only after confirm.
    QTest::keyClicks(seeded.find<QLineEdit>("location"), QStringLiteral("Salem, OR"));
    QCOMPARE_EQ(seeded.desk.state().firm.location, std::string("Salem, OR"));
    seeded.find<QPushButton>("confirm")->click();
    // The structure was not touched in the sheet, so saving must leave it as it was loaded.
    QCOMPARE_EQ(seeded.desk.firms()[0].structure, StructureTerm::fromToken("LLC"));
    QCOMPARE_EQ(seeded.desk.firms()[0].location, std::string("Salem, OR"));
}

// Follows a refused save from end to end: the alert opens on the sheet, the desk counts as busy
// until it is answered, and then the same sheet is there with the typed text intact.
void SheetsEditorsTest::failedSaveKeepsTheSheetAndShowsTheAlert() {
    Seeded seeded({harbor()});
    seeded.desk.beginRecord(false);
    seeded.find<QToolButton>("mode-Income")->click();
    QTest::keyClicks(seeded.find<QLineEdit>("title"), QStringLiteral("Consulting"));
    QTest::keyClicks(seeded.find<QLineEdit>("amount"), QStringLiteral("12.5.0"));
    // Kept to compare addresses later: the sheet must be the very same dialog, since a rebuilt one
    // could lose what was typed.
    QDialog* sheet = seeded.dialog();
    // click() moves no focus, so the refusal comes from the save and not from the check made on
    // leaving a field.
    seeded.find<QPushButton>("confirm")->click();
    QCOMPARE_EQ(seeded.dialog(), sheet);
    // Searched below the sheet and not the window, so the alert must belong to the sheet.
    auto* alert = sheet->findChild<QMessageBox*>(QStringLiteral("sheetAlert"));
    QVERIFY(alert);
    QCOMPARE_EQ(alert->windowTitle(), QStringLiteral("Couldn’t complete that action"));
    QCOMPARE_EQ(alert->text(), QStringLiteral("Enter an amount like 1,250.00."));
    QVERIFY(seeded.desk.busy());
    alert->button(QMessageBox::Ok)->click();
    QVERIFY(!seeded.desk.state().issue);
    QVERIFY(!seeded.desk.busy());
    QCOMPARE_EQ(seeded.dialog(), sheet);
    QCOMPARE_EQ(seeded.find<QLineEdit>("title")->text(), QStringLiteral("Consulting"));
    QCOMPARE_EQ(seeded.find<QLineEdit>("amount")->text(), QStringLiteral("12.5.0"));
    QVERIFY(seeded.desk.firms()[0].records.empty());
}

// Shows the field-level checks that come before any save: messages appear on leaving a field, go
// once the text is right, and a corrected sheet then saves exactly what was typed.
void SheetsEditorsTest::amountAndDateAreCheckedAtTheField() {
    Seeded seeded({harbor()});
    seeded.desk.setYear(2026);
    seeded.desk.beginRecord(false);
    seeded.find<QToolButton>("mode-Expense")->click();
    QTest::keyClicks(seeded.find<QLineEdit>("title"), QStringLiteral("Printer"));
    auto* amount = seeded.find<QLineEdit>("amount");
    auto* posted = seeded.find<QDateEdit>("posted");
    auto* problem = seeded.find<QLabel>("amountProblem");
    QVERIFY(!seeded.row("amountProblem"));
    seeded.dialog()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(seeded.dialog()));
    // Leaving the field says what is wrong with the amount, and only that.
    for (const char* typed : {"1,25", "1.250,00", "12.5.0"}) {
        amount->setFocus();
        amount->clear();
        // The three texts fail in different ways: a comma group of two digits, point and comma
        // swapped, and two decimal points.
        QTest::keyClicks(amount, QString::fromUtf8(typed));
        // Nothing is reported during typing. From the second pass on, this also checks that the
        // message about the previous text goes once the field is edited.
        QVERIFY(!seeded.row("amountProblem"));
        posted->setFocus();
        QTRY_VERIFY(posted->hasFocus());
        QVERIFY(seeded.row("amountProblem"));
        QCOMPARE_EQ(problem->text(), QStringLiteral("Enter an amount like 1,250.00."));
    }
    amount->setFocus();
    amount->clear();
    // A currency sign, grouping and a single decimal are accepted. The amount is saved as 1250.50
    // dollars, which is the 125050 cents compared at the end.
    QTest::keyClicks(amount, QStringLiteral("$1,250.5"));
    QVERIFY(!seeded.row("amountProblem"));
    posted->setFocus();
    QTRY_VERIFY(posted->hasFocus());
    QVERIFY(!seeded.row("amountProblem"));
    // A date with a month name, typed whole, is the day saved.
    posted->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(posted, Qt::Key_Delete);
    QTest::keyClicks(posted, QStringLiteral("Mai 14, 2026"));
    // Return on it says why and goes no further: no Save with another day.
    QDialog* sheet = seeded.dialog();
    QTest::keyClick(posted, Qt::Key_Return);
    QCOMPARE_EQ(seeded.dialog(), sheet);
    QVERIFY(seeded.desk.firms()[0].records.empty());
    QVERIFY(seeded.row("postedProblem"));
    // While the field keeps the focus, the refused text stays as typed so that it can be
    // corrected.
    QCOMPARE_EQ(posted->findChild<QLineEdit*>()->text(), QStringLiteral("Mai 14, 2026"));
    amount->setFocus();
    QTRY_VERIFY(amount->hasFocus());
    QVERIFY(seeded.row("postedProblem"));
    QCOMPARE_EQ(seeded.find<QLabel>("postedProblem")->text(),
                QStringLiteral("Enter a date like May 14, 2026."));
    posted->setFocus();
    posted->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(posted, Qt::Key_Delete);
    QTest::keyClicks(posted, QStringLiteral("May 14, 2026"));
    amount->setFocus();
    QTRY_VERIFY(amount->hasFocus());
    QVERIFY(!seeded.row("postedProblem"));
    seeded.find<QPushButton>("confirm")->click();
    QVERIFY(!seeded.desk.state().issue);
    QCOMPARE_EQ(seeded.desk.firms()[0].records.size(), std::size_t(1));
    const Record& saved = seeded.desk.firms()[0].records[0];
    QCOMPARE_EQ(saved.cents, 125050);
    const auto day = *dates::local(*saved.posted);
    QCOMPARE_EQ(day.year, 2026);
    QCOMPARE_EQ(day.month, 5);
    QCOMPARE_EQ(day.day, 14);
}

// Uses insert(), which puts in a whole text at once as a paste does. The \r\n pair must become one
// space and not two, and the desk must receive the cleaned text.
void SheetsEditorsTest::singleLineFieldsTakeNoLineBreaks() {
    Seeded seeded({harbor()});
    seeded.desk.beginTask();
    auto* name = seeded.find<QLineEdit>("taskName");
    name->insert(QStringLiteral("File\nthe\r\nreturn"));
    QCOMPARE_EQ(name->text(), QStringLiteral("File the return"));
    QCOMPARE_EQ(seeded.desk.state().task.title, std::string("File the return"));
    const QList<QLabel*> label = seeded.dialog()->findChildren<QLabel*>();
    bool named = false;
    for (QLabel* each : label) {
        // A label tied to the field as its buddy is how assistive tools learn the field's name, so
        // text and link must be found on the same label.
        named = named || (each->buddy() == name && each->text() == QStringLiteral("Task name"));
    }
    QVERIFY(named);
}

void SheetsEditorsTest::previewWithoutFileShowsOnlyCloseAndEscapeDismisses() {
    Seeded seeded({harbor()});
    // Opens the preview by state alone, with no file to show, so its row stays hidden and Close is
    // the way out.
    DeskDoor::state(seeded.desk).modal = Sheet::preview;
    DeskDoor::notify(seeded.desk);
    QVERIFY(seeded.dialog());
    QCOMPARE_EQ(seeded.dialog()->width(), 810);
    QVERIFY(!seeded.find<QPushButton>("confirm"));
    QCOMPARE_EQ(seeded.find<QPushButton>("dismiss")->text(), QStringLiteral("Close"));
    QVERIFY(!seeded.row("preview"));
    QVERIFY(!seeded.find<QLabel>("headerTitle"));
    QTest::keyClick(seeded.dialog(), Qt::Key_Escape);
    QVERIFY(!seeded.desk.state().modal);
    QVERIFY(!seeded.dialog());

    // A second way out: closing the dialog itself must end the sheet as Escape does and also drop
    // the pending inputs. No notify is needed, as only the clearing of the state is checked.
    seeded.desk.beginRecord(false);
    DeskDoor::state(seeded.desk).inputs = {"/a/one.pdf"};
    seeded.dialog()->close();
    QVERIFY(!seeded.desk.state().modal);
    QVERIFY(seeded.desk.state().inputs.empty());
}

QUILLBOX_UI_TEST(sheets_editors, SheetsEditorsTest)

} // namespace test_sheets_editors
#include "test_sheets_editors.moc"
