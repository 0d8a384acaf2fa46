#pragma once

// The window tests are one program: each test file registers its QtTest class
// under a name with QUILLBOX_UI_TEST, and the program runs the class named by
// its first argument, so each class still runs in a process of its own, with a
// QApplication and a data folder of its own. The files are compiled together
// in a few translation units, so each keeps its code in a namespace named for
// the file (test_records_list.cpp: test_records_list), where its helpers can
// neither clash with another file's nor be picked by another file's calls.

#include <QApplication>
#include <QTest>

namespace quillbox::test {

using RunClass = int (*)(int argc, char** argv);

// Adds a class to the program; returns true so a namespace-scope constant can
// hold the result.
bool registerClass(const char* name, RunClass run);

// What QTEST_MAIN's main does for one class: set-up before the application,
// the application with the test library's attributes, the source path that
// QFINDTESTDATA starts from, and the run itself.
template <typename TestObject> int runClass(int argc, char** argv, const char* source) {
    QTest::Internal::callInitMain<TestObject>();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
#ifdef QT_KEYPAD_NAVIGATION
    QApplication::setNavigationMode(Qt::NavigationModeNone);
#endif
    TestObject test;
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(source, QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(source);
#endif
    return QTest::qExec(&test, argc, argv);
}

} // namespace quillbox::test

// Registers TestObject as the class `name` runs (`ui_tests name [QtTest options]`).
#define QUILLBOX_UI_TEST(name, TestObject)                                                         \
    namespace {                                                                                    \
    const bool registered_##name =                                                                 \
        ::quillbox::test::registerClass(#name, [](int argc, char** argv) {                         \
            return ::quillbox::test::runClass<TestObject>(argc, argv, __FILE__);                   \
        });                                                                                        \
    }
