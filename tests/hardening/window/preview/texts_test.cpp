// Texts far longer than anyone types reach the desk whole from the entry sheet.
#include "desk/support.h"
#include "ui/window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace quillbox::testing::texts_test {
namespace {

class LargeTexts : public DeskTest {};

TEST_F(LargeTexts, PastedTextsReachTheDeskWhole) {
    startWith({business("Harbor Bakery")});
    ui::Window window(desk);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    desk.beginRecord(false);
    QApplication::processEvents();
    // Each `value` reads the desk's own record, not the widget, so the comparison shows what
    // arrived there.
    const struct {
        const char* field;
        qsizetype size;
        std::function<std::string()> value;
    } cases[] = {
        {"title", 1 << 20, [&] { return desk.state().rec.title; }},
        {"note", 10'000'000, [&] { return desk.state().rec.note; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QWidget* field = window.findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        field->setFocus();
        QString text;
        while (text.size() < c.size) {
            text += QStringLiteral("Flour and sugar from the mill, ");
        }
        // The loop overshoots by part of a phrase: 33,826 phrases of 31 characters make 1,048,606,
        // cut here to the title's 1,048,576.
        text.truncate(c.size);
        QApplication::clipboard()->setText(text);
        // A real paste goes through the field's own length limit, and a QLineEdit keeps only
        // 32,767 characters unless told otherwise.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(c.value(), text.toStdString());
    }
}

} // namespace
} // namespace quillbox::testing::texts_test
