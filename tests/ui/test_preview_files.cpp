// The file preview: what it shows for each kind of stored copy.

#include "ui/preview.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

using namespace quillbox;

namespace {

std::filesystem::path write(const QTemporaryDir& folder, const QString& name,
                            const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("could not write the test file");
    }
    return std::filesystem::path(folder.filePath(name).toStdString());
}

QWidget* shown(const ui::Preview& preview) {
    return preview.findChild<QStackedLayout*>()->currentWidget();
}

} // namespace

class PreviewFilesTest final : public QObject {
    Q_OBJECT
private slots:
    void textAndCsvShowTheirText();
    void longTextStopsAtOneMebibyte();
    void imagesShowThePicture();
    void otherTypesShowTheirName();
};

void PreviewFilesTest::textAndCsvShowTheirText() {
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"notes.txt", "Rent paid\nMarch", QStringLiteral("Rent paid\nMarch")},
        {"ledger.csv", "\"a\",\"b\"\r\n", QStringLiteral("\"a\",\"b\"\n")},
        {"bad.TXT", "caf\xff", QStringLiteral("caf\uFFFD")},
    };
    for (const auto& c : cases) {
        ui::Preview preview;
        preview.setFile(write(folder, QString::fromUtf8(c.name), c.bytes));
        auto* text = preview.findChild<QPlainTextEdit*>(QStringLiteral("previewText"));
        QCOMPARE_EQ(shown(preview), text);
        QCOMPARE_EQ(text->toPlainText(), c.text);
        QVERIFY(text->isReadOnly());
    }
}

void PreviewFilesTest::longTextStopsAtOneMebibyte() {
    QTemporaryDir folder;
    // "é" is two bytes; the limit falls inside the last one, which is dropped.
    QByteArray bytes(1024 * 1024 - 1, 'a');
    bytes += "\xc3\xa9tail";
    ui::Preview preview;
    preview.setFile(write(folder, QStringLiteral("long.txt"), bytes));
    const QString text =
        preview.findChild<QPlainTextEdit*>(QStringLiteral("previewText"))->toPlainText();
    QCOMPARE_EQ(text.size(), 1024 * 1024 - 1);
    QVERIFY(!text.contains(QChar(0xFFFD)));
}

void PreviewFilesTest::imagesShowThePicture() {
    QTemporaryDir folder;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder.filePath(QStringLiteral("scan.png"))));
    ui::Preview preview;
    preview.resize(200, 200);
    preview.setFile(
        std::filesystem::path(folder.filePath(QStringLiteral("scan.png")).toStdString()));
    auto* picture = preview.findChild<QLabel*>(QStringLiteral("previewImage"));
    QCOMPARE_EQ(shown(preview), picture);
    QVERIFY(!picture->pixmap().isNull());
}

void PreviewFilesTest::otherTypesShowTheirName() {
    QTemporaryDir folder;
    for (const char* name : {"bank.qbo", "broken.pdf", "broken.png"}) {
        ui::Preview preview;
        preview.setFile(write(folder, QString::fromUtf8(name), "not what it says"));
        auto* label = preview.findChild<QLabel*>(QStringLiteral("previewName"));
        QCOMPARE_EQ(shown(preview), label->parentWidget());
        QCOMPARE_EQ(label->text(), QString::fromUtf8(name));
        QVERIFY(!preview.findChild<QLabel*>(QStringLiteral("previewIcon"))->pixmap().isNull());
    }
}

QTEST_MAIN(PreviewFilesTest)
#include "test_preview_files.moc"
