// The desktop's dialogs behind the desk: the settings each chooser opens with,
// and what a confirmed or cancelled dialog returns.

#include "ui/qt_platform.h"
#include "ui_test.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace test_qt_platform {

using namespace quillbox;

namespace {

// The window flags of the last dialog whenShown saw.
Qt::WindowFlags shownFlags;

// A dialog's buttons in its title: close only, never minimise or maximise.
bool closeOnly(Qt::WindowFlags flags) {
    // CustomizeWindowHint switches off the default title bar hints, so the close button has to be
    // asked for explicitly and the other two stay away unless set.
    return !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
           (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint);
}

// Runs `look` on the file dialog once the next dialog is running.
void whenShown(const std::function<void(QFileDialog*)>& look) {
    // The timer is queued before the chooser is called and fires inside the event loop the chooser
    // runs. whenShown() must therefore come first, as the choose call returns only once the dialog
    // has closed.
    QTimer::singleShot(0, qApp, [look] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The modal widget is not always the file dialog itself: the save dialog sits inside a
        // window that also carries a message. In that case the visible top-level windows are
        // searched for one that contains it.
        if (!dialog) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->findChild<QFileDialog*>()) {
                    dialog = top->findChild<QFileDialog*>();
                }
            }
        }
        QVERIFY(dialog);
        // The title bar belongs to the top-level window, which is either the dialog or the window
        // around it. window() gives the right one in both cases.
        shownFlags = dialog->window()->windowFlags();
        look(dialog);
    });
}

} // namespace

// Each test queues its look at the dialog with whenShown(), then calls the platform, which blocks
// until that look accepts or rejects the dialog. The call's return value and the flags kept in
// shownFlags are checked after that.
class QtPlatformTest final : public QObject {
    Q_OBJECT
private slots:
    void choosersOpenWithTheirSettings();
    void confirmedChooserReturnsTheSelection();
    void saveDialogShowsTheMessageAndName();
};

void QtPlatformTest::choosersOpenWithTheirSettings() {
    // A panel lists its title, whether it picks folders, whether it takes several files, and its
    // filters. The bank statement case shows that a given filter stays first and selected, with
    // "All files (*)" added after it.
    const struct {
        Platform::Panel panel;
        QFileDialog::FileMode mode;
        const char* confirm;
        QStringList filters;
    } cases[] = {
        {{"Choose where to save the backup", true, false, {}},
         QFileDialog::Directory,
         "Select folder",
         {}},
        {{"Add files to Maple Lane Design", false, true, {}},
         QFileDialog::ExistingFiles,
         "Choose",
         {}},
        {{"Choose a bank statement", false, false, {"Bank statements (*.ofx *.qfx *.csv)"}},
         QFileDialog::ExistingFile,
         "Choose",
         {QStringLiteral("Bank statements (*.ofx *.qfx *.csv)"), QStringLiteral("All files (*)")}},
    };
    ui::QtPlatform platform;
    for (const auto& c : cases) {
        // Checks that fail inside the callback leave only the callback. `seen` shows that it ran
        // at all, so a chooser that returns without a dialog cannot pass.
        bool seen = false;
        whenShown([&](QFileDialog* dialog) {
            seen = true;
            QCOMPARE(dialog->windowTitle(), QString::fromStdString(c.panel.title));
            // Where the table gives no filters, the dialog's own default is left unchecked.
            if (!c.filters.isEmpty()) {
                QCOMPARE(dialog->nameFilters(), c.filters);
                QCOMPARE(dialog->selectedNameFilter(), c.filters.constFirst());
            }
            QCOMPARE(dialog->fileMode(), c.mode);
            // ShowDirsOnly has to follow the folder choice in both directions, so it must also be
            // off for the two file panels.
            QCOMPARE(dialog->testOption(QFileDialog::ShowDirsOnly), c.panel.folders);
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QString::fromUtf8(c.confirm));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            dialog->reject();
        });
        QVERIFY(platform.choose(c.panel).empty());
        QVERIFY(seen);
        QVERIFY(closeOnly(shownFlags));
    }
}

void QtPlatformTest::confirmedChooserReturnsTheSelection() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("March rent.pdf"));
    // The file has to be there, because a chooser for existing files does not accept a name that
    // is missing.
    QFile(file).open(QIODevice::WriteOnly);
    ui::QtPlatform platform;
    whenShown([&](QFileDialog* dialog) {
        dialog->setDirectory(folder.path());
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept"); // as its confirm button does
    });
    const auto chosen = platform.choose({.title = "Add files", .several = true, .filters = {}});
    QCOMPARE(chosen.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(chosen[0].string()), file);
}

void QtPlatformTest::saveDialogShowsTheMessageAndName() {
    QTemporaryDir folder;
    ui::QtPlatform platform;
    const std::string message = "Import this snapshot once in your preferred calendar.";
    for (const bool confirm : {false, true}) {
        whenShown([&](QFileDialog* dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            // Only Qt's own dialog is a widget that can be placed in a window beside the message.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QStringList labels;
            // The message label is a sibling of the dialog. Searching direct children only keeps
            // the dialog's own labels, such as the one for the file name, out of the list.
            for (const QLabel* label : dialog->parentWidget()->findChildren<QLabel*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                labels << label->text();
            }
            QVERIFY(labels.contains(QString::fromStdString(message)));
            QCOMPARE(dialog->window()->windowTitle(),
                     QStringLiteral("Save upcoming dates for Calendar"));
            dialog->setDirectory(folder.path());
            // The folder is new and the first round cancels, so no file of this name exists and no
            // question about replacing one gets in the way.
            dialog->selectFile(QStringLiteral("Quillbox.ics"));
            if (confirm) {
                QMetaObject::invokeMethod(dialog, "accept"); // as its confirm button does
            } else {
                dialog->reject();
            }
        });
        const auto chosen =
            platform.chooseSave("Save upcoming dates for Calendar", "Quillbox.ics", message);
        QVERIFY(closeOnly(shownFlags));
        // Cancelling gives an empty optional, and confirming gives the chosen folder joined with
        // the name. Nothing is written in either round.
        if (confirm) {
            QVERIFY(chosen);
            QCOMPARE(QString::fromStdString(chosen->string()),
                     folder.filePath(QStringLiteral("Quillbox.ics")));
        } else {
            QVERIFY(!chosen);
        }
    }
}

QUILLBOX_UI_TEST(qt_platform, QtPlatformTest)

} // namespace test_qt_platform
#include "test_qt_platform.moc"
