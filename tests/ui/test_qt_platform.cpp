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

// Runs `look` on the file dialog once the next dialog is running.
void whenShown(const std::function<void(QFileDialog*)>& look) {
    QTimer::singleShot(0, qApp, [look] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->findChild<QFileDialog*>()) {
                    dialog = top->findChild<QFileDialog*>();
                }
            }
        }
        QVERIFY(dialog);
        look(dialog);
    });
}

} // namespace

class QtPlatformTest final : public QObject {
    Q_OBJECT
private slots:
    void choosersOpenWithTheirSettings();
    void confirmedChooserReturnsTheSelection();
    void saveDialogShowsTheMessageAndName();
};

void QtPlatformTest::choosersOpenWithTheirSettings() {
    const struct {
        bool folders;
        bool several;
        QFileDialog::FileMode mode;
        const char* confirm;
    } cases[] = {{true, false, QFileDialog::Directory, "Select folder"},
                 {false, true, QFileDialog::ExistingFiles, "Choose"},
                 {false, false, QFileDialog::ExistingFile, "Choose"}};
    ui::QtPlatform platform;
    for (const auto& c : cases) {
        bool seen = false;
        whenShown([&](QFileDialog* dialog) {
            seen = true;
            QCOMPARE(dialog->fileMode(), c.mode);
            QCOMPARE(dialog->testOption(QFileDialog::ShowDirsOnly), c.folders);
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QString::fromUtf8(c.confirm));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            dialog->reject();
        });
        QVERIFY(platform.choose(c.folders, c.several).empty());
        QVERIFY(seen);
    }
}

void QtPlatformTest::confirmedChooserReturnsTheSelection() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("March rent.pdf"));
    QFile(file).open(QIODevice::WriteOnly);
    ui::QtPlatform platform;
    whenShown([&](QFileDialog* dialog) {
        dialog->setDirectory(folder.path());
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept"); // as its confirm button does
    });
    const auto chosen = platform.choose(false, true);
    QCOMPARE(chosen.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(chosen[0].string()), file);
}

void QtPlatformTest::saveDialogShowsTheMessageAndName() {
    QTemporaryDir folder;
    ui::QtPlatform platform;
    const std::string message = "Save upcoming dates for Calendar";
    for (const bool confirm : {false, true}) {
        whenShown([&](QFileDialog* dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QStringList labels;
            for (const QLabel* label : dialog->parentWidget()->findChildren<QLabel*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                labels << label->text();
            }
            QVERIFY(labels.contains(QString::fromStdString(message)));
            dialog->setDirectory(folder.path());
            dialog->selectFile(QStringLiteral("Quillbox.ics"));
            if (confirm) {
                QMetaObject::invokeMethod(dialog, "accept"); // as its confirm button does
            } else {
                dialog->reject();
            }
        });
        const auto chosen = platform.chooseSave("Quillbox.ics", message);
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
