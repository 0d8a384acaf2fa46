// The window while a job runs: it keeps handling events and painting, shows
// a busy cursor at once and the progress sheet after a moment, and Cancel
// (Escape) stops the job, which then unwinds without an alert.

#include "shell_support.h"
#include "storage/progress.h"
#include "ui/progress_sheet.h"
#include "ui_test.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace test_progress_sheet {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// Counts its paint events. As a window of its own beside the shell, it tells whether the event
// loop still serves painting while a job runs.
class Painted final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The first two tests hold their job at a Gate, so the window can be examined at a known point of
// the work, and let it go with release(). The third has no gate: its job loops until it is
// stopped.
class ProgressSheetTest final : public QObject {
    Q_OBJECT
private slots:
    void theWindowAnswersAndCancelStops();
    void pastTheCommitPointCancelIsDisabled();
    void closingTheWindowStopsTheJobFirst();
};

void ProgressSheetTest::theWindowAnswersAndCancelStops() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::other, "")});
    auto* progressUi = shell.window->findChild<ui::JobProgress*>();
    QVERIFY(progressUi);
    Painted painted;
    painted.resize(40, 40);
    painted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&painted));

    // The entry sheet is open, as for an import from it.
    shell.desk->beginRecord(false);
    QTRY_VERIFY(QApplication::activeModalWidget());
    QWidget* entrySheet = QApplication::activeModalWidget();
    // The probe is a child of the entry sheet, so its click count tells whether input reaches that
    // sheet during the job and again after it.
    auto* probe = new QPushButton(QStringLiteral("Probe"), entrySheet);
    probe->show();
    int clicks = 0;
    connect(probe, &QPushButton::clicked, [&] { ++clicks; });

    // The job captures the gate by value as a shared pointer, so the gate outlives this function
    // if a check returns early.
    auto gate = std::make_shared<Gate>();
    bool done = false;
    shell.desk->run(
        "Importing files",
        [gate](Progress& progress) {
            // The job is held after 100 of 300 units and in the second of three files. That gives
            // "File 2 of 3" and, on a bar of 1000 steps, 1000 * 100 / 300 = 333.
            progress.plan(300, 3);
            progress.nextFile();
            progress.advance(100);
            progress.nextFile();
            // Cancel is pressed while the job waits here. The request takes effect in the point()
            // call that follows, which throws Stopped, so the completion callback is not reached.
            gate->pass();
            progress.point();
        },
        [&] { done = true; });
    // No event has been processed since run(), so the cursor must have been set inside that call,
    // while the sheet is still to come.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(!progressUi->sheet());
    // Clicks wait for the job, before the progress sheet shows too.
    QTest::mouseClick(probe, Qt::LeftButton);
    QCOMPARE(clicks, 0);

    // A repaint happens while the job is held.
    const int before = painted.paints;
    painted.update();
    QTRY_VERIFY(painted.paints > before);

    QTRY_VERIFY(progressUi->sheet());
    QDialog* sheet = progressUi->sheet();
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Importing files"));
    QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("progressTitle"))->text(),
             QStringLiteral("Importing files"));
    QTRY_COMPARE(sheet->findChild<QLabel*>(QStringLiteral("progressFile"))->text(),
                 QStringLiteral("File 2 of 3"));
    auto* bar = sheet->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(bar->value(), 333);
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // The sheet hangs on the entry sheet and not on the main window, because window modality
    // blocks the parent and the windows above it.
    QCOMPARE(sheet->parentWidget(), entrySheet);

    auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("progressCancel"));
    QVERIFY(cancel->isEnabled());
    // Cancelling is only a request: the stopping flag is set and the button goes grey, but the
    // desk stays at work until the job unwinds.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(shell.desk->job()->progress->snapshot().stopping);
    QVERIFY(!cancel->isEnabled());
    QVERIFY(shell.desk->working());

    gate->release();
    QTRY_VERIFY(!shell.desk->working());
    QVERIFY(!done);
    QVERIFY(!shell.desk->state().issue);
    QTRY_VERIFY(!progressUi->sheet());
    QVERIFY(!QApplication::overrideCursor());
    // The same click that was swallowed during the job now arrives, so the entry sheet is usable
    // again.
    QTest::mouseClick(probe, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void ProgressSheetTest::pastTheCommitPointCancelIsDisabled() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::other, "")});
    auto* progressUi = shell.window->findChild<ui::JobProgress*>();
    auto gate = std::make_shared<Gate>();
    bool done = false;
    shell.desk->run(
        "Restoring a backup",
        [gate](Progress& progress) {
            progress.plan(10, 1);
            progress.advance(10);
            // After commit() a stop is no longer accepted. Escape leaves `stopping` false, and the
            // job runs to its end and calls its completion callback.
            progress.commit();
            gate->pass();
        },
        [&] { done = true; });
    QTRY_VERIFY(progressUi->sheet());
    QDialog* sheet = progressUi->sheet();
    QTRY_COMPARE(sheet->findChild<QLabel*>(QStringLiteral("progressLeft"))->text(),
                 QStringLiteral("Finishing…"));
    QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("progressCancel"))->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(!shell.desk->job()->progress->snapshot().stopping);
    gate->release();
    QTRY_VERIFY(!shell.desk->working());
    QVERIFY(done);
}

void ProgressSheetTest::closingTheWindowStopsTheJobFirst() {
    Shell shell;
    shell.open({Firm::init("Harbor Bakery", Structure::other, "")});
    // The flag is written by the job and read by the test, hence atomic. It is shared so that the
    // job never writes to a variable that is gone.
    auto unwound = std::make_shared<std::atomic<bool>>(false);
    shell.desk->run(
        "Exporting the backup",
        [unwound](Progress& progress) {
            // The loop has no end of its own, so only Stopped, thrown by point(), leaves it. It is
            // thrown on after the flag is set, so that the desk learns of the stop as well.
            try {
                for (;;) {
                    progress.point();
                    std::this_thread::yield();
                }
            } catch (const Stopped&) {
                *unwound = true;
                throw;
            }
        },
        [] {});
    // The checks after close() do not wait: by the time it returns, the job must have unwound and
    // the cursor must be restored.
    QVERIFY(shell.window->close());
    QVERIFY(*unwound);
    QVERIFY(!shell.desk->working());
    QVERIFY(!shell.desk->busy());
    QVERIFY(!shell.desk->state().issue);
    QVERIFY(!QApplication::overrideCursor());
}

QUILLBOX_UI_TEST(progress_sheet, ProgressSheetTest)

} // namespace test_progress_sheet
#include "test_progress_sheet.moc"
