// Files dropped onto the business area start the same import as "Add files…".

#include "shell_support.h"
#include "ui/business_area.h"
#include "ui_test.h"

#include "model/dates.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace test_drop {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Creates a real file in the shell's folder and returns its full path. The content is the same
// four bytes whatever the name's ending says.
QString touch(const Shell& shell, const QString& name) {
    const QString path = shell.folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("data");
    return path;
}

// Sends a drag and then a drop of `urls` at `at` (the middle of `target` when
// not given); true when the drag was accepted.
bool drop(QWidget* target, const QList<QUrl>& urls, std::optional<QPoint> at = std::nullopt) {
    QMimeData data;
    data.setUrls(urls);
    // The point is in the target's own coordinates, not those of the window or the screen.
    const QPoint inside = at.value_or(target->rect().center());
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A desktop delivers no drop after a refused drag, so the drop event is not sent then.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent dropped(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // A true result therefore needs both events accepted, the drag and the drop.
    return dropped.isAccepted();
}

} // namespace

class DropTest final : public QObject {
    Q_OBJECT
private slots:
    void droppedFilesOpenTheEntrySheet();
    void refusedDrops();
    void oneFileOnAnEntryCardBecomesItsDocument();
};

void DropTest::droppedFilesOpenTheEntrySheet() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    shell.desk->setYear(2024);
    shell.desk->setCategory(Category::receipts);
    // An amount left over from before. The drop must clear it, while it takes the year and the
    // category over into the new record.
    shell.desk->setAmount("12");
    DeskDoor::notify(*shell.desk);
    auto* area = shell.window->findChild<ui::BusinessArea*>();
    const QString one = touch(shell, QStringLiteral("March rent.pdf"));
    QVERIFY(drop(area, {QUrl::fromLocalFile(one)}));
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::record));
    QCOMPARE(shell.desk->state().inputs, std::vector<std::filesystem::path>{pathOf(one)});
    // A single file gives the record its title: its name without the ending. With two files
    // further down the title stays empty.
    QCOMPARE(shell.desk->state().rec.title, std::string("March rent"));
    QCOMPARE(shell.desk->state().rec.category, CategoryTerm(Category::receipts));
    QCOMPARE(shell.desk->state().rec.year, std::int64_t(2024));
    QCOMPARE(shell.desk->state().rec.mode, Mode::record);
    QCOMPARE(shell.desk->state().amount, std::string());
    QVERIFY(!shell.desk->state().editing);
    // The files came with the drop, so the platform must not have been asked for any.
    QVERIFY(shell.platform.asked.empty());

    // The sheet has to go first, since a drop is refused while one is open.
    shell.desk->dismiss();
    shell.desk->setCategory(std::nullopt);
    const QString two = touch(shell, QStringLiteral("b.png"));
    QVERIFY(drop(area, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    QCOMPARE(shell.desk->state().inputs.size(), std::size_t(2));
    QCOMPARE(shell.desk->state().rec.title, std::string());
    // With no category selected the new record falls back to "other".
    QCOMPARE(shell.desk->state().rec.category, CategoryTerm(Category::other));
}

void DropTest::refusedDrops() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    auto* area = shell.window->findChild<ui::BusinessArea*>();
    const QString file = touch(shell, QStringLiteral("a.pdf"));
    QVERIFY(!drop(area, {QUrl(QStringLiteral("https://example.com/a.pdf"))}));
    // One folder among the dropped items refuses them all, even the proper file beside it.
    QVERIFY(!drop(area, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(shell.folder.path())}));
    QVERIFY(!shell.desk->state().modal);
    // Puts the state in place directly, without going through the steps that open the sheet; the
    // notification then tells the window about it.
    DeskDoor::state(*shell.desk).modal = Sheet::task;
    DeskDoor::notify(*shell.desk);
    QVERIFY(!drop(area, {QUrl::fromLocalFile(file)}));
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::task));
    QVERIFY(shell.desk->state().inputs.empty());
}

void DropTest::oneFileOnAnEntryCardBecomesItsDocument() {
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    Record entry;
    entry.title = "Printer paper";
    entry.year = 2024;
    entry.mode = Mode::expense;
    // This is $25.99. The entry has no file name, which is what lets a dropped file become its
    // document.
    entry.cents = 2599;
    entry.posted = *dates::instant({2024, 3, 2, 12, 0, 0, 0});
    firm.records = {entry};
    Shell shell;
    shell.open({firm});
    // Matches the year of the entry, so that its card is in the list.
    shell.desk->setYear(2024);
    shell.desk->show(Page::files);
    auto* area = shell.window->findChild<ui::BusinessArea*>();
    auto* list = shell.find<QAbstractItemView>(QStringLiteral("records"));
    // The card's rectangle means something only once the list is shown and holds its row.
    QTRY_VERIFY(list->isVisible() && list->model()->rowCount() == 1);
    const QRect card = list->visualRect(list->model()->index(0, 0));
    // The rectangle is in the coordinates of the list's viewport, but the drop goes to the area
    // around it, so the point is converted.
    const QPoint onCard = list->viewport()->mapTo(area, card.center());
    const QString file = touch(shell, QStringLiteral("paper.pdf"));
    QVERIFY(drop(area, {QUrl::fromLocalFile(file)}, onCard));
    QTRY_VERIFY_WITH_TIMEOUT(!shell.desk->working(), 10000);
    QVERIFY(!shell.desk->state().issue);
    QVERIFY(!shell.desk->state().modal);
    QCOMPARE(shell.desk->current()->records.size(), std::size_t(1));
    // One record with the same id shows that the entry itself took the file and no second record
    // was made.
    QCOMPARE(shell.desk->current()->records[0].id, entry.id);
    QCOMPARE(shell.desk->current()->records[0].filename, std::string("paper.pdf"));

    // The card has its document now: a drop on it is an import.
    QVERIFY(drop(area, {QUrl::fromLocalFile(file)}, onCard));
    // The sheet opens for a new record and does not edit the card's entry, although the drop fell
    // on the same point as before.
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::record));
    QVERIFY(!shell.desk->state().editing);
}

QUILLBOX_UI_TEST(drop, DropTest)

} // namespace test_drop
#include "test_drop.moc"
