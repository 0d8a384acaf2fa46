// Files dropped onto the business area start the same import as "Add files…".

#include "shell_support.h"
#include "ui/business_area.h"
#include "ui_test.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace test_drop {

using namespace quillbox;
using namespace quillbox::test;

namespace {

QString touch(const Shell& shell, const QString& name) {
    const QString path = shell.folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("data");
    return path;
}

// Sends a drag and then a drop of `urls`; true when the drag was accepted.
bool drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint inside = target->rect().center();
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent dropped(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

} // namespace

class DropTest final : public QObject {
    Q_OBJECT
private slots:
    void droppedFilesOpenTheEntrySheet();
    void refusedDrops();
};

void DropTest::droppedFilesOpenTheEntrySheet() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    shell.desk->setYear(2024);
    shell.desk->setCategory(Category::receipts);
    shell.desk->setAmount("12");
    DeskDoor::notify(*shell.desk);
    auto* area = shell.window->findChild<ui::BusinessArea*>();
    const QString one = touch(shell, QStringLiteral("March rent.pdf"));
    QVERIFY(drop(area, {QUrl::fromLocalFile(one)}));
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::record));
    QCOMPARE(shell.desk->state().inputs, std::vector<std::filesystem::path>{pathOf(one)});
    QCOMPARE(shell.desk->state().rec.title, std::string("March rent"));
    QCOMPARE(shell.desk->state().rec.category, CategoryTerm(Category::receipts));
    QCOMPARE(shell.desk->state().rec.year, std::int64_t(2024));
    QCOMPARE(shell.desk->state().rec.mode, Mode::record);
    QCOMPARE(shell.desk->state().amount, std::string());
    QVERIFY(!shell.desk->state().editing);
    QVERIFY(shell.platform.asked.empty());

    shell.desk->dismiss();
    shell.desk->setCategory(std::nullopt);
    const QString two = touch(shell, QStringLiteral("b.png"));
    QVERIFY(drop(area, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)}));
    QCOMPARE(shell.desk->state().inputs.size(), std::size_t(2));
    QCOMPARE(shell.desk->state().rec.title, std::string());
    QCOMPARE(shell.desk->state().rec.category, CategoryTerm(Category::other));
}

void DropTest::refusedDrops() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    auto* area = shell.window->findChild<ui::BusinessArea*>();
    const QString file = touch(shell, QStringLiteral("a.pdf"));
    QVERIFY(!drop(area, {QUrl(QStringLiteral("https://example.com/a.pdf"))}));
    QVERIFY(!drop(area, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(shell.folder.path())}));
    QVERIFY(!shell.desk->state().modal);
    DeskDoor::state(*shell.desk).modal = Sheet::task;
    DeskDoor::notify(*shell.desk);
    QVERIFY(!drop(area, {QUrl::fromLocalFile(file)}));
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::task));
    QVERIFY(shell.desk->state().inputs.empty());
}

QUILLBOX_UI_TEST(drop, DropTest)

} // namespace test_drop
#include "test_drop.moc"
