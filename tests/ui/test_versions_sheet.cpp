// Undo and Redo in the Edit menu name the step they take and take it with
// their keys; "Earlier versions…" opens its sheet, which lists the versions,
// shows what changed in the selected one and restores it.

#include "shell_support.h"

#include "ui_test.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace test_versions_sheet {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// A missing name aborts the run with that name in the message. Callers can therefore use the
// result without a null check.
QAction* item(const Shell& shell, const char* name) {
    auto* found = shell.window->findChild<QAction*>(QLatin1String(name));
    if (!found) {
        qFatal("no menu item %s", name);
    }
    return found;
}

} // namespace

class VersionsSheetTest final : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoNameTheirStepAndAnswerTheirKeys();
    void theSheetListsShowsAndRestores();
};

// One step goes through its whole cycle: nothing to undo, archive, undo by key, redo by key. The
// menu texts are checked at each stage, with waits where the menu follows the desk later.
void VersionsSheetTest::undoAndRedoNameTheirStepAndAnswerTheirKeys() {
    Shell shell;
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records.push_back(entry("Invoice 12", Category::receipts, nowYear()));
    shell.open({firm});
    QCOMPARE(item(shell, "undo")->text(), QStringLiteral("Undo"));
    QVERIFY(!item(shell, "undo")->isEnabled());
    shell.desk->toggleArchive(shell.desk->current()->records.front());
    QTRY_COMPARE(item(shell, "undo")->text(), QStringLiteral("Undo Archive “Invoice 12”"));
    QVERIFY(item(shell, "undo")->isEnabled());

    // Shortcuts reach only an active window. The keys are sent to the window handle, not to a
    // widget, so they pass through Qt's shortcut handling and trigger the menu items.
    shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    QTest::keyClick(shell.window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!shell.desk->current()->records.front().archived);
    QTRY_COMPARE(item(shell, "redo")->text(), QStringLiteral("Redo Archive “Invoice 12”"));
    // The archive was the only step, so once undone the item falls back to its bare name.
    QCOMPARE(item(shell, "undo")->text(), QStringLiteral("Undo"));
    QTest::keyClick(shell.window->windowHandle(), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(shell.desk->current()->records.front().archived);
    QTRY_COMPARE(item(shell, "redo")->text(), QStringLiteral("Redo"));
}

// The archive makes the library differ from the one listed version. Restoring that version must
// bring the record back unarchived.
void VersionsSheetTest::theSheetListsShowsAndRestores() {
    Shell shell;
    Firm firm = Firm::init("Harbor Books", Structure::partnership, "");
    firm.records.push_back(entry("Invoice 12", Category::receipts, nowYear()));
    shell.open({firm});
    shell.desk->toggleArchive(shell.desk->current()->records.front());
    QVERIFY(item(shell, "earlierVersions")->isEnabled());
    item(shell, "earlierVersions")->trigger();
    QDialog* sheet = nullptr;
    // The assignment sits inside the waited condition, so the search is repeated until the sheet
    // exists and is visible, and the pointer stays usable below.
    QTRY_VERIFY((sheet = shell.find<QDialog>(QStringLiteral("versionsSheet"))) &&
                sheet->isVisible());
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Earlier versions of the library"));
    auto* rows = sheet->findChild<QListWidget*>(QStringLiteral("versionRows"));
    QCOMPARE(rows->count(), 1);
    QCOMPARE(rows->currentRow(), 0);
    auto* changes = sheet->findChild<QLabel*>(QStringLiteral("versionChanges"));
    // The description may arrive after the sheet opens, so this waits, as does the check that
    // restoring is enabled.
    QTRY_COMPARE(changes->text(), QStringLiteral("Harbor Books: new business"));
    auto* restore = sheet->findChild<QPushButton*>(QStringLiteral("restoreVersion"));
    QTRY_VERIFY(restore->isEnabled());
    QCOMPARE(sheet->findChild<QComboBox*>(QStringLiteral("versionBusiness"))->currentText(),
             QStringLiteral("Harbor Books"));
    restore->click();
    QTRY_VERIFY(!shell.desk->current()->records.front().archived);
    // A closed sheet may be gone altogether or still exist hidden; either counts.
    QTRY_VERIFY(!shell.find<QDialog>(QStringLiteral("versionsSheet")) ||
                !shell.find<QDialog>(QStringLiteral("versionsSheet"))->isVisible());
    // Restoring is itself a step that can be undone. Only the start of the text is compared,
    // because the rest names the particular version.
    QVERIFY(item(shell, "undo")->text().startsWith(QStringLiteral("Undo Restore Version of ")));
}

QUILLBOX_UI_TEST(versions_sheet, VersionsSheetTest)

} // namespace test_versions_sheet
#include "test_versions_sheet.moc"
