// What assistive tools see of the window and what their actions do.

#include "shell_support.h"

#include <QAccessible>

using namespace quillbox;
using namespace quillbox::test;

class AccessibleTest final : public QObject {
    Q_OBJECT
private slots:
    void windowIsAFrameNamedQuillbox();
};

void AccessibleTest::windowIsAFrameNamedQuillbox() {
    Shell shell;
    shell.open();
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(shell.window.get());
    QVERIFY(top);
    QCOMPARE(top->role(), QAccessible::Window);
    QCOMPARE(top->text(QAccessible::Name), QStringLiteral("Quillbox"));
    QVERIFY(shell.window->centralWidget());
}

QTEST_MAIN(AccessibleTest)
#include "test_accessible.moc"
