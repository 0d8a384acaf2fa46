// The file preview: what it shows for each kind of stored copy.

#include "ui/preview.h"
#include "ui_test.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

namespace test_preview_files {

using namespace quillbox;

namespace {

// A failure ends the whole run through qFatal, because QVERIFY returns without a value and so does
// not fit a function that returns a path. A short write counts as a failure too. The file is
// closed when `file` goes out of scope, so the caller can open the path at once.
std::filesystem::path write(const QTemporaryDir& folder, const QString& name,
                            const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("could not write the test file");
    }
    return std::filesystem::path(folder.filePath(name).toStdString());
}

// The preview switches between its views through a stacked layout, so the layout's current widget
// tells which view is up.
QWidget* shown(const ui::Preview& preview) {
    return preview.findChild<QStackedLayout*>()->currentWidget();
}

// Waits until the renderer has answered (or failed).
void settle(ui::Preview& preview) {
    // On a timeout the macro leaves only this helper, not the test that called it. Callers
    // therefore compare the state again afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(preview.state() != ui::Preview::State::loading, 30000);
}

} // namespace

class PreviewFilesTest final : public QObject {
    Q_OBJECT
private slots:
    void documentsShowTheirPages();
    void otherTypesShowTheirName();
    void unreadableDocumentsSayTheyCouldNotBeShown();
};

void PreviewFilesTest::documentsShowTheirPages() {
    QTemporaryDir folder;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder.filePath(QStringLiteral("scan.png"))));
    QByteArray lines;
    // Two hundred lines do not fit on one page. The table asks for more than one page and leaves
    // the exact count open.
    for (int i = 0; i < 200; ++i) {
        lines += "Rent paid, line " + QByteArray::number(i) + "\n";
    }
    // "bad.TXT" pairs an upper-case extension with a byte that is not valid UTF-8, and must still
    // give a page. The null QByteArray of "scan.png" marks a file that is already in the folder,
    // saved above as an image.
    const struct {
        const char* name;
        QByteArray bytes;
        int pages; // 0: more than one
    } cases[] = {
        {"notes.txt", "Rent paid\nMarch", 1},
        {"ledger.csv", "\"a\",\"b\"\r\n", 1},
        {"bad.TXT", "caf\xff", 1},
        {"long.txt", lines, 0},
        {"scan.png", QByteArray(), 1},
    };
    for (const auto& c : cases) {
        ui::Preview preview;
        preview.resize(400, 300);
        preview.show();
        const QString name = QString::fromUtf8(c.name);
        // isNull() is true for a default-constructed array but not for one made from a text, so
        // only "scan.png" skips write().
        preview.setFile(c.bytes.isNull()
                            ? std::filesystem::path(folder.filePath(name).toStdString())
                            : write(folder, name, c.bytes));
        settle(preview);
        QCOMPARE_EQ(preview.state(), ui::Preview::State::pages);
        if (c.pages == 0) {
            QCOMPARE_GT(preview.pageCount(), 1);
        } else {
            QCOMPARE_EQ(preview.pageCount(), c.pages);
        }
        QCOMPARE_EQ(shown(preview), preview.findChild<QWidget*>(QStringLiteral("previewPages")));
        // The page count can be known before the first image is drawn, so the image gets a wait of
        // its own.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.pageImage(0).isNull(), 30000);
    }
}

void PreviewFilesTest::otherTypesShowTheirName() {
    QTemporaryDir folder;
    ui::Preview preview;
    // There is no settle() here: the state must already be `other` when setFile() returns, so this
    // type never goes through loading.
    preview.setFile(write(folder, QStringLiteral("bank.qbo"), "not what it says"));
    auto* label = preview.findChild<QLabel*>(QStringLiteral("previewName"));
    QCOMPARE_EQ(preview.state(), ui::Preview::State::other);
    QCOMPARE_EQ(shown(preview), label->parentWidget());
    QCOMPARE_EQ(label->text(), QStringLiteral("bank.qbo"));
    QVERIFY(!preview.findChild<QLabel*>(QStringLiteral("previewIcon"))->pixmap().isNull());
    // The preview is never shown in this test, so isVisible() would be false for any child.
    // isHidden() asks whether the label itself was hidden.
    QVERIFY(preview.findChild<QLabel*>(QStringLiteral("previewProblem"))->isHidden());
}

void PreviewFilesTest::unreadableDocumentsSayTheyCouldNotBeShown() {
    QTemporaryDir folder;
    // Both extensions are of kinds the preview tries to render, but the bytes are neither a PDF
    // nor a PNG. The failure therefore comes from reading the content, not from the name.
    for (const char* name : {"broken.pdf", "broken.png"}) {
        ui::Preview preview;
        // The preview is shown because isVisible() on the problem label is true only when its
        // parents are visible too.
        preview.show();
        preview.setFile(write(folder, QString::fromUtf8(name), "not what it says"));
        settle(preview);
        QCOMPARE_EQ(preview.state(), ui::Preview::State::failed);
        auto* label = preview.findChild<QLabel*>(QStringLiteral("previewName"));
        QCOMPARE_EQ(shown(preview), label->parentWidget());
        QCOMPARE_EQ(label->text(), QString::fromUtf8(name));
        auto* problem = preview.findChild<QLabel*>(QStringLiteral("previewProblem"));
        QVERIFY(problem->isVisible());
        QCOMPARE_EQ(problem->text(), QStringLiteral("This document could not be shown."));
    }
}

QUILLBOX_UI_TEST(preview_files, PreviewFilesTest)

} // namespace test_preview_files
#include "test_preview_files.moc"
