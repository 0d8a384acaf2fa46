// Every symbol the screens use draws something, even with no icon theme at all
// (the offscreen platform has none), in the colour asked for.

#include "ui/colours.h"
#include "ui/icons.h"
#include "ui/strings.h"
#include "ui_test.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace test_icons {

using namespace quillbox::ui;

namespace {

// The number of pixels the icon covers, and whether all of them have `colour`.
std::pair<int, bool> coverage(const QIcon& shown, const QColor& colour) {
    const QImage image = shown.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    bool tinted = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++covered;
                tinted = tinted && QColor(pixel).rgb() == colour.rgb();
            }
        }
    }
    return {covered, tinted};
}

} // namespace

class IconsTest final : public QObject {
    Q_OBJECT
private slots:
    void everySymbolDrawsWithoutATheme();
    void unknownSymbolGivesNoIcon();
};

void IconsTest::everySymbolDrawsWithoutATheme() {
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (const IconName& each : iconNames()) {
        const QString symbol = qs(each.symbol);
        QVERIFY2(QFile::exists(QStringLiteral(":/quillbox/icons/%1.svg").arg(symbol)),
                 qPrintable(symbol));
        for (const QColor& colour : {QColor(), accent()}) {
            const auto [covered, tinted] =
                coverage(icon(each.symbol, colour), colour.isValid() ? colour : text);
            QVERIFY2(covered > 20, qPrintable(symbol));
            QVERIFY2(tinted, qPrintable(symbol));
        }
    }
}

void IconsTest::unknownSymbolGivesNoIcon() {
    QVERIFY(icon("trash.slash").isNull());
}

QUILLBOX_UI_TEST(icons, IconsTest)

} // namespace test_icons
#include "test_icons.moc"
