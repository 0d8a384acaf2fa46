// Every page and every sheet at the desktop's usual body sizes: no shown
// label or button is too small for its text. The test runs once more at a
// device-pixel ratio of 2 (see CMakeLists.txt).

#include "shell_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <functional>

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

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

Firm seeded() {
    Firm firm = Firm::init("Harbor Books", "Single-member LLC", "Austin, Texas");
    Record income = entry("Client invoice 1042", "Invoices", nowYear());
    income.mode = "Income";
    income.cents = 420000;
    firm.records = {entry("Articles of organization", "Formation", 0),
                    entry("March rent", "Receipts", nowYear()), income};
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
        std::function<void(Desk&)> show;
    };
    const Screen screens[] = {
        {"start screen", [](Desk& desk) { desk.select(-1); }},
        {"Overview", [](Desk& desk) { desk.show(Page::home); }},
        {"Documents", [](Desk& desk) { desk.show(Page::files); }},
        {"Checklist", [](Desk& desk) { desk.show(Page::tasks); }},
        {"Tax packet", [](Desk& desk) { desk.show(Page::tax); }},
        {"Archive", [](Desk& desk) { desk.show(Page::trash); }},
        {"notice",
         [](Desk& desk) {
             desk.banner = "Backup verified and restored as a separate business.";
             desk.notify();
         }},
        {"business sheet", [](Desk& desk) { desk.newFirm(); }},
        {"entry sheet", [](Desk& desk) { desk.beginRecord(false); }},
        {"entry sheet, income",
         [](Desk& desk) {
             desk.beginRecord(false);
             desk.rec.mode = "Income";
             desk.notify();
         }},
        {"entry sheet, one file",
         [&text](Desk& desk) {
             desk.inputs = {pathOf(text)};
             desk.rec = entry("a receipt with a long name", "Receipts", nowYear());
             desk.modal = Sheet::record;
             desk.notify();
         }},
        {"task sheet",
         [](Desk& desk) {
             desk.beginTask();
             desk.task.due = 0;
             desk.notify();
         }},
        {"packet sheet", [](Desk& desk) { desk.openExport(false); }},
        {"backup sheet", [](Desk& desk) { desk.openExport(true); }},
        {"preview sheet",
         [&text](Desk& desk) {
             desk.preview = pathOf(text);
             desk.modal = Sheet::preview;
             desk.notify();
         }},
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
            shell.desk->banner.clear();
            shell.desk->select(0);
            screen.show(*shell.desk);
            settle();
            QWidget* shown = shell.window.get();
            if (auto* sheet = QApplication::activeModalWidget()) {
                shown = sheet;
            }
            for (auto* dialog : shell.window->findChildren<QDialog*>()) {
                shown = dialog->isVisible() ? dialog : shown;
            }
            const QString fault = clipped(shown);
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

QTEST_MAIN(FitTest)
#include "test_fit.moc"
