// The start screen: shown while no business exists, and its three ways to begin.

#include "shell_support.h"
#include "ui/help_window.h"
#include "ui_test.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace test_start_screen {

using namespace quillbox;
using namespace quillbox::test;

// Each case builds its own Shell, so no library, sheet or chooser carries over. File choosers do
// not open: the platform notes each request in `asked`, and a test queues the reply in `answers`.
class StartScreenTest final : public QObject {
    Q_OBJECT
private slots:
    void showsTheIntroductionAndNoSidebar();
    void addBusinessOpensTheBusinessSheet();
    void starterPlanChoosesOneFileAndPrefills();
    void cancelledChoosersChangeNothing();
    void aFailedStartOffersTheWaysOn();
};

void StartScreenTest::showsTheIntroductionAndNoSidebar() {
    Shell shell;
    shell.open();
    QCOMPARE(shell.window->windowTitle(), QStringLiteral("Quillbox"));
    QCOMPARE(shell.window->size(), QSize(1140, 760));
    QCOMPARE(shell.window->minimumSize(), QSize(940, 630));
    QStringList texts;
    // Hidden labels are left out, so a text that exists in the window but is not shown fails the
    // check below.
    for (const QLabel* label : shell.window->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << label->text();
        }
    }
    for (const char* expected :
         {"Your business, on this computer",
          "Keep the records you need throughout the year. Start with a business name, then add "
          "documents and dates as you go.",
          "No sign-in or server. Files stay in this user’s local library on this computer.",
          "Use a private user account and full-disk encryption. Back up each business regularly. "
          "Quillbox does not file returns or send documents."}) {
        // The whole text of a label must be equal, not just contain the words, and a failure
        // prints the text that was sought.
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }
    // `name` is the object name used to find the button and `text` what the user reads. The texts
    // hold characters beyond ASCII, such as the ellipsis, and are therefore decoded as UTF-8.
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"addBusiness", "Add a business"},
                   {"openPlan", "Open a starter plan…"},
                   {"restoreBackup", "Restore backup…"}};
    for (const auto& button : buttons) {
        auto* shown = shell.find<QPushButton>(QString::fromLatin1(button.name));
        QVERIFY2(shown && shown->isVisible(), button.name);
        QCOMPARE(shown->text(), QString::fromUtf8(button.text));
    }
    // The picker is in the window even without a business; it has to be hidden, not absent.
    QVERIFY(!shell.find<QWidget>(QStringLiteral("firmPicker"))->isVisible());
    // Merely opening the program must not write a library index.
    QVERIFY(!std::filesystem::exists(shell.root() / "library.json"));
}

void StartScreenTest::addBusinessOpensTheBusinessSheet() {
    Shell shell;
    shell.open();
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("addBusiness")), Qt::LeftButton);
    // The sheet is open for a new business, so `editing` is false, and no chooser was asked for on
    // the way.
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::firm));
    QVERIFY(!shell.desk->state().editing);
    QVERIFY(shell.platform.asked.empty());
}

void StartScreenTest::starterPlanChoosesOneFileAndPrefills() {
    Shell shell;
    const QString plan = shell.folder.filePath(QStringLiteral("texas.quillboxplan"));
    QFile file(plan);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"version":1,"structure":"Partnership","location":"Texas"})");
    // Closing writes the plan to disk before the program reads it.
    file.close();
    shell.open();
    // Queued before the click, because the chooser is asked for while the click is handled.
    shell.platform.answers.push_back({pathOf(plan)});
    QTest::mouseClick(shell.find<QPushButton>(QStringLiteral("openPlan")), Qt::LeftButton);
    QCOMPARE(shell.platform.asked.size(), std::size_t(1));
    QVERIFY(!shell.platform.asked[0].folders);
    QVERIFY(!shell.platform.asked[0].several);
    // The plan ends in an open sheet with its values filled in: “Partnership” has become the
    // enumerator and “Texas” the location.
    QCOMPARE(shell.desk->state().modal, std::optional(Sheet::firm));
    QCOMPARE(shell.desk->state().firm.structure, StructureTerm(Structure::partnership));
    QCOMPARE(shell.desk->state().firm.location, std::string("Texas"));
}

void StartScreenTest::cancelledChoosersChangeNothing() {
    // A starter plan is a file and a backup is a folder, so the two choosers differ in `folders`.
    const struct {
        const char* button;
        bool folders;
    } cases[] = {{"openPlan", false}, {"restoreBackup", true}};
    for (const auto& c : cases) {
        // No answer is queued, which stands for a cancelled chooser. The new Shell makes the count
        // of requests start at zero for each button.
        Shell shell;
        shell.open();
        QTest::mouseClick(shell.find<QPushButton>(QString::fromLatin1(c.button)), Qt::LeftButton);
        QCOMPARE(shell.platform.asked.size(), std::size_t(1));
        QCOMPARE(shell.platform.asked[0].folders, c.folders);
        QVERIFY(!shell.platform.asked[0].several);
        // After cancelling there is no sheet, no error and no business, and the start screen is
        // still in view.
        QVERIFY(!shell.desk->state().modal);
        QVERIFY(!shell.desk->state().issue);
        QVERIFY(shell.desk->firms().empty());
        QVERIFY(shell.find<QWidget>(QStringLiteral("addBusiness"))->isVisible());
    }
}

void StartScreenTest::aFailedStartOffersTheWaysOn() {
    Shell shell;
    // The library folder is made by hand, since the damaged index must lie in it before open()
    // reads it.
    std::filesystem::create_directories(shell.root());
    {
        QFile index(QString::fromStdString((shell.root() / "library.json").string()));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Opens an array and an object and closes neither. The text ends after two bytes, which is
        // the “byte 2” of the expected message.
        index.write("[{");
    }
    shell.open();
    QCOMPARE(shell.find<QLabel>(QStringLiteral("trouble"))->text(),
             QString::fromUtf8("Could not open the library. “library.json” is not valid JSON "
                               "(byte 2). Your existing files were left untouched."));
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {{"troubleReveal", "Show library folder"},
                   {"troubleHelp", "Quillbox Help"},
                   {"troubleQuit", "Quit"}};
    for (const auto& button : buttons) {
        auto* shown = shell.find<QPushButton>(QString::fromLatin1(button.name));
        // The buttons must be enabled as well, as they are the ways on when the library cannot be
        // read.
        QVERIFY2(shown && shown->isVisible() && shown->isEnabled(), button.name);
        QCOMPARE(shown->text(), QString::fromUtf8(button.text));
    }
    shell.find<QPushButton>(QStringLiteral("troubleReveal"))->click();
    // Comparing the whole list shows that one click reveals one folder, the library's own.
    QCOMPARE(shell.platform.revealed, std::vector<std::filesystem::path>{shell.root()});
    shell.find<QPushButton>(QStringLiteral("troubleHelp"))->click();
    auto* help = shell.window->findChild<ui::HelpWindow*>();
    QVERIFY(help && help->isVisible());
    // Help is closed first, so that Quit is tried with the main window alone.
    help->close();
    shell.find<QPushButton>(QStringLiteral("troubleQuit"))->click();
    // Quit is judged by the main window going out of sight.
    QVERIFY(!shell.window->isVisible());
}

QUILLBOX_UI_TEST(start_screen, StartScreenTest)

} // namespace test_start_screen
#include "test_start_screen.moc"
