// Every page and every sheet at the desktop's usual body sizes: no shown
// label or button is too small for its text. The test runs once more at a
// device-pixel ratio of 2 (see CMakeLists.txt).

#include "exchange/packet.h"
#include "shell_support.h"
#include "storage/progress.h"
#include "ui/about_dialog.h"
#include "ui/help_window.h"
#include "ui/progress_sheet.h"
#include "ui_test.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

namespace test_fit {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// The first shown widget under `root` whose text does not fit, as "name:
// text (needs w×h, has w×h)", or an empty string.
QString clipped(QWidget* root) {
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->width() <= 0) {
            continue;
        }
        QString text;
        QSize needs;
        const QSize has = widget->contentsRect().size();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Labels that shrink or elide on purpose say so.
            if (label->text().isEmpty() || label->property("elides").toBool()) {
                continue;
            }
            text = label->text();
            const int inset = 2 * label->margin() + std::max(label->indent(), 0);
            if (label->wordWrap()) {
                // Lines break between words only: the longest word must fit.
                int word = 0;
                for (const QString& each : text.split(QRegularExpression(QStringLiteral("\\s+")))) {
                    word = std::max(word, label->fontMetrics().horizontalAdvance(each));
                }
                needs = QSize(word + inset, label->heightForWidth(label->width()) -
                                                (label->height() - has.height()));
            } else {
                needs = QSize(label->fontMetrics().horizontalAdvance(text) + inset,
                              label->fontMetrics().height());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) {
                continue;
            }
            text = button->text();
            needs = button->sizeHint();
            if (auto* tool = qobject_cast<QToolButton*>(button)) {
                needs.setWidth(tool->fontMetrics().horizontalAdvance(text) + 4);
                needs.setHeight(tool->fontMetrics().height());
            }
            // A stretched button keeps its hint height; only the width counts.
            needs.setHeight(std::min(needs.height(), has.height()));
        } else {
            continue;
        }
        if (needs.width() > has.width() || needs.height() > has.height()) {
            found << QStringLiteral("%1: \"%2\" (needs %3×%4, has %5×%6)")
                         .arg(widget->objectName(), text)
                         .arg(needs.width())
                         .arg(needs.height())
                         .arg(has.width())
                         .arg(has.height());
        }
    }
    return found.join(QStringLiteral("; "));
}

std::filesystem::path statement(const char* name) {
    return std::filesystem::path(QUILLBOX_FIXTURES) / "exchange" / "bank" / name;
}

// Work held until released, so that the progress sheet stays up.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
};

template <typename T> void closeAll() {
    for (auto* window : QApplication::allWidgets()) {
        if (auto* each = qobject_cast<T*>(window)) {
            each->close();
        }
    }
    // Gone before the next screen, which opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

Firm seeded() {
    Firm firm = Firm::init("Harbor Books", Structure::singleMemberLlc, "Austin, Texas");
    Record income = entry("Client invoice 1042", Category::invoices, nowYear());
    income.mode = Mode::income;
    income.cents = 420000;
    firm.records = {entry("Articles of organization", Category::formation, 0),
                    entry("March rent", Category::receipts, nowYear()), income};
    Step step;
    step.title = "File the annual report";
    step.due = 0;
    firm.steps.push_back(step);
    return firm;
}

} // namespace

class FitTest final : public QObject {
    Q_OBJECT
private slots:
    void everyTextFitsAtUsualSizes();
};

void FitTest::everyTextFitsAtUsualSizes() {
    QTemporaryDir files;
    const QString text = files.filePath(QStringLiteral("a receipt with a long name.txt"));
    {
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("A note.\n");
    }
    const QFont original = QApplication::font();
    struct Screen {
        const char* what;
        std::function<void(Shell&)> show;
        std::function<void(Shell&)> after = nullptr; // puts away what `show` left open
    };
    std::shared_ptr<Gate> gate;
    const Screen screens[] = {
        {"start screen", [](Shell& shell) { shell.desk->select(-1); }},
        {"Overview", [](Shell& shell) { shell.desk->show(Page::home); }},
        {"Documents", [](Shell& shell) { shell.desk->show(Page::files); }},
        {"Checklist", [](Shell& shell) { shell.desk->show(Page::tasks); }},
        {"Tax packet", [](Shell& shell) { shell.desk->show(Page::tax); }},
        {"Archive", [](Shell& shell) { shell.desk->show(Page::trash); }},
        {"notice",
         [](Shell& shell) {
             DeskDoor::state(*shell.desk).banner =
                 "Backup verified and restored as a separate business.";
             DeskDoor::notify(*shell.desk);
         }},
        {"business sheet", [](Shell& shell) { shell.desk->newFirm(); }},
        {"entry sheet", [](Shell& shell) { shell.desk->beginRecord(false); }},
        {"entry sheet, income",
         [](Shell& shell) {
             shell.desk->beginRecord(false);
             shell.desk->setRecordMode(Mode::income);
             DeskDoor::notify(*shell.desk);
         }},
        {"entry sheet, one file",
         [&text](Shell& shell) {
             DeskDoor::state(*shell.desk).inputs = {pathOf(text)};
             DeskDoor::state(*shell.desk).rec =
                 entry("a receipt with a long name", Category::receipts, nowYear());
             DeskDoor::state(*shell.desk).modal = Sheet::record;
             DeskDoor::notify(*shell.desk);
         }},
        {"task sheet",
         [](Shell& shell) {
             shell.desk->beginTask();
             shell.desk->setTaskDue(0);
             DeskDoor::notify(*shell.desk);
         }},
        {"packet sheet", [](Shell& shell) { shell.desk->openExport(false); }},
        {"backup sheet", [](Shell& shell) { shell.desk->openExport(true); }},
        {"preview sheet",
         [&text](Shell& shell) {
             DeskDoor::state(*shell.desk).preview = pathOf(text);
             DeskDoor::state(*shell.desk).modal = Sheet::preview;
             DeskDoor::notify(*shell.desk);
         }},
        {"bank columns sheet",
         [](Shell& shell) {
             shell.platform.answers.push_back({statement("cp1252-debit-credit.csv")});
             shell.desk->importStatement();
             shell.desk->wait();
         }},
        {"bank preview sheet",
         [](Shell& shell) {
             shell.platform.answers.push_back({statement("sgml-1252.ofx")});
             shell.desk->importStatement();
             shell.desk->wait();
         }},
        {"library check sheet",
         [](Shell& shell) {
             const Firm& firm = *shell.desk->current();
             std::ofstream(shell.root() / firm.id.text() / "a stray file with a long name.txt");
             shell.desk->checkLibrary();
             shell.desk->wait();
         }},
        {"verification sheet",
         [&files](Shell& shell) {
             const std::filesystem::path out = pathOf(files.path()) / "out";
             std::filesystem::remove_all(out);
             std::filesystem::create_directories(out);
             shell.platform.answers.push_back(
                 {exportFirm(*shell.desk->state().lib, *shell.desk->current(), out, std::nullopt)});
             shell.desk->verifyFolder();
             shell.desk->wait();
         }},
        {"progress sheet",
         [&gate](Shell& shell) {
             gate = std::make_shared<Gate>();
             shell.desk->run(
                 "Importing files",
                 [held = gate](Progress& progress) {
                     progress.plan(300, 3);
                     progress.nextFile();
                     progress.advance(100);
                     held->pass();
                 },
                 [] {});
             auto* job = shell.window->findChild<ui::JobProgress*>();
             QDeadlineTimer limit(10000);
             while (!job->sheet() && !limit.hasExpired()) {
                 QTest::qWait(20);
             }
         },
         [&gate](Shell& shell) {
             gate->release();
             shell.desk->wait();
         }},
        {"Help window",
         [](Shell& shell) { shell.find<QAction>(QStringLiteral("help"))->trigger(); },
         [](Shell&) { closeAll<ui::HelpWindow>(); }},
        {"About window",
         [](Shell& shell) { shell.find<QAction>(QStringLiteral("about"))->trigger(); },
         [](Shell&) { closeAll<ui::AboutDialog>(); }},
    };
    std::vector<std::pair<const Screen&, bool>> cases;
    for (const auto& screen : screens) {
        cases.emplace_back(screen, false);
        cases.emplace_back(screen, true);
    }
    QStringList faults;
    for (const int points : {9, 11, 13}) {
        QFont body = original;
        body.setPointSize(points);
        QApplication::setFont(body);
        Shell shell;
        shell.open({seeded()});
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
            QCOMPARE(shell.window->devicePixelRatio(),
                     qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        }
        for (const auto& [screen, small] : cases) {
            // At the window's usual size and at its smallest.
            shell.window->resize(small ? shell.window->minimumSize() : QSize(1140, 760));
            shell.desk->dismiss();
            shell.desk->clearBanner();
            shell.desk->select(0);
            screen.show(shell);
            settle();
            QWidget* shown = shell.window.get();
            if (auto* sheet = QApplication::activeModalWidget()) {
                shown = sheet;
            }
            // The last shown window over it: a sheet, the sheet over a sheet.
            for (auto* window : shell.window->findChildren<QWidget*>()) {
                shown = window->isWindow() && window->isVisible() ? window : shown;
            }
            // Help and About, which may stand on their own.
            for (auto* window : QApplication::topLevelWidgets()) {
                const bool own =
                    qobject_cast<ui::HelpWindow*>(window) || qobject_cast<ui::AboutDialog*>(window);
                shown = own && window->isVisible() ? window : shown;
            }
            const QString fault = clipped(shown);
            if (screen.after) {
                screen.after(shell);
            }
            if (!fault.isEmpty()) {
                const QString where =
                    QStringLiteral("%1 pt, %2%3: %4")
                        .arg(points)
                        .arg(QString::fromLatin1(screen.what),
                             small ? QStringLiteral(", smallest window") : QString(), fault);
                qWarning().noquote() << where;
                faults << where;
            }
        }
    }
    QApplication::setFont(original);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QUILLBOX_UI_TEST(fit, FitTest)

} // namespace test_fit
#include "test_fit.moc"
