// The window's two ways of telling failures: the start-up failure text that
// replaces everything, and the error alert of an action.

#include "model/codec.h"
#include "shell_support.h"
#include "ui_test.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace test_window_messages {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// A file that cannot be opened reads as empty. The comparison below is with non-empty bytes, so a
// missing library would fail it.
QByteArray contents(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Returns the first visible alert, or null when there is none. Visibility is tested because a
// closed box may still exist as a child of the window.
QMessageBox* shownAlert(const Shell& shell) {
    // The window's own alert; a sheet's alert is not a child of the window.
    for (auto* box : shell.window->findChildren<QMessageBox*>(QStringLiteral("issueAlert"),
                                                              Qt::FindDirectChildrenOnly)) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

} // namespace

class WindowMessagesTest final : public QObject {
    Q_OBJECT
private slots:
    void newerLibraryShowsOnlyTheFailureText();
    void alertShowsTheIssueUntilOk();
    void alertStaysAwayWhileASheetIsOpen();
};

// The library file is written by hand before the shell opens, with a version this program does not
// accept. Opening must show the failure text alone and leave the file as it was.
void WindowMessagesTest::newerLibraryShowsOnlyTheFailureText() {
    Shell shell;
    Firm newer = Firm::init("Harbor Books", Structure::partnership, "");
    newer.version = 2;
    std::filesystem::create_directories(shell.root());
    const QByteArray index = QByteArray::fromStdString(codec::encode(std::vector<Firm>{newer}));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the shell
        // reads them.
        QFile out(QString::fromStdString((shell.root() / "library.json").string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(index);
    }
    shell.open();
    auto* trouble = shell.find<QLabel>(QStringLiteral("trouble"));
    QVERIFY(trouble->isVisible());
    // One statement of what happened and what was kept.
    QCOMPARE(trouble->text(),
             QStringLiteral("Invalid or newer library. Your existing data has not been replaced."));
    QVERIFY(trouble->wordWrap());
    QVERIFY(trouble->textInteractionFlags() & Qt::TextSelectableByMouse);
    for (const char* hidden : {"addBusiness", "firmPicker", "yearPicker"}) {
        // The widgets exist but must not be visible. The name is passed as the message so that a
        // failure tells which one was.
        QVERIFY2(!shell.find<QWidget>(QString::fromLatin1(hidden))->isVisible(), hidden);
    }
    // Byte for byte the same, so the refused library was neither rewritten nor replaced.
    QCOMPARE(contents(shell.root() / "library.json"), index);
}

// Two rounds with different texts show that the alert can come back after OK and carries the new
// message, not the first one.
void WindowMessagesTest::alertShowsTheIssueUntilOk() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    QVERIFY(!shownAlert(shell));
    QVERIFY(!shell.desk->busy());
    for (const char* text : {"Library unavailable.", "Enter a business name."}) {
        // The issue is placed directly in the desk's state, with no failing action needed. The
        // notification is what makes the window look at it.
        DeskDoor::state(*shell.desk).issue = text;
        DeskDoor::notify(*shell.desk);
        QMessageBox* alert = shownAlert(shell);
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Couldn’t complete that action"));
        QCOMPARE(alert->text(), QString::fromUtf8(text));
        QCOMPARE(alert->buttons().size(), qsizetype(1));
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("OK"));
        // The desk counts as busy for as long as the alert is up. OK clears the issue, and with it
        // the busy state.
        QVERIFY(shell.desk->busy());
        QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        QVERIFY(!shell.desk->state().issue);
        QVERIFY(!shell.desk->busy());
        QVERIFY(!shownAlert(shell));
    }
}

// The same issue is first shown with no sheet open, then a sheet is set in the state. The alert
// must go, but the text must stay for the sheet to show.
void WindowMessagesTest::alertStaysAwayWhileASheetIsOpen() {
    Shell shell;
    shell.open({Firm::init("Harbor Books", Structure::partnership, "")});
    DeskDoor::state(*shell.desk).issue = "Enter a task.";
    DeskDoor::notify(*shell.desk);
    QVERIFY(shownAlert(shell));
    // A sheet opening takes the message over; the window's alert closes
    // without clearing it.
    DeskDoor::state(*shell.desk).modal = Sheet::task;
    DeskDoor::notify(*shell.desk);
    QVERIFY(!shownAlert(shell));
    // Closing by way of the sheet differs from pressing OK here: the issue is still set.
    QCOMPARE(shell.desk->state().issue, std::optional<std::string>("Enter a task."));
}

QUILLBOX_UI_TEST(window_messages, WindowMessagesTest)

} // namespace test_window_messages
#include "test_window_messages.moc"
