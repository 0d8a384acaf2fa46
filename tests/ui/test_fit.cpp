// Every page and every sheet at the desktop's usual body sizes: no shown
// label or button is too small for its text. The test runs once more at a
// device-pixel ratio of 2 (see CMakeLists.txt). The walk is in walk.h, and
// runs in English and in Spanish.

#include "exchange/packet.h"
#include "shell_support.h"
#include "storage/progress.h"
#include "ui/about_dialog.h"
#include "ui/header.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui/month_chart.h"
#include "ui/progress_sheet.h"
#include "ui_test.h"
#include "walk.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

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
        QSize has = widget->contentsRect().size();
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
        } else if (auto* chart = qobject_cast<ui::MonthChart*>(widget)) {
            // The painted chart: its month names and the focused month's line.
            text = chart->caption();
            needs = chart->minimumSizeHint();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // A choice longer than its box is elided, with the whole as tooltip.
            text = box->currentText();
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            if (text.isEmpty() || box->toolTip() == text) {
                continue;
            }
            needs = QSize(box->fontMetrics().horizontalAdvance(text), 0);
            has = QSize(field.width(), 0);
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

// The widget named `name` that is shown, or null.
QWidget* shownNamed(QWidget* root, const QString& name) {
    for (QWidget* each : root->findChildren<QWidget*>(name)) {
        if (each->isVisible()) {
            return each;
        }
    }
    return nullptr;
}

} // namespace

class FitTest final : public QObject {
    Q_OBJECT
private slots:
    void everyTextFitsAtUsualSizes();
    void aFontChangedWhileOpenResizesEveryText();
};

void FitTest::everyTextFitsAtUsualSizes() {
    const QFont original = QApplication::font();
    const walk::Walk walk;
    std::vector<std::pair<const walk::Screen&, bool>> cases;
    for (const auto& screen : walk.screens()) {
        cases.emplace_back(screen, false);
        cases.emplace_back(screen, true);
    }
    QStringList faults;
    // In English and in Spanish, whose texts run about a third longer.
    for (const char* language : {"en", "es"}) {
        ui::loadLanguage(QLocale(QString::fromLatin1(language)));
        for (const int points : {9, 11, 13}) {
            QFont body = original;
            body.setPointSize(points);
            QApplication::setFont(body);
            Shell shell;
            shell.open(walk::seededWithRestored());
            // Beside or under, by window size and business.
            std::map<std::pair<bool, int>, std::set<bool>> besides;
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
                walk::settle();
                QWidget* shown = walk::shownWindow(shell);
                QString fault = clipped(shown);
                // A page's main action is in sight without scrolling, and every
                // page places its header's controls alike.
                const std::map<std::string, const char*> mainActions{
                    {"Overview", "addFiles"},
                    {"Documents", "addFiles"},
                    {"Checklist", "addTask"},
                    {"Tax packet", "exportPacket"}};
                if (const auto main = mainActions.find(screen.what); main != mainActions.end()) {
                    QWidget* action = shownNamed(shown, QString::fromLatin1(main->second));
                    if (!action || action->visibleRegion().boundingRect() != action->rect()) {
                        fault += QStringLiteral(" main action %1 not in sight").arg(main->second);
                    }
                }
                if (auto* header = shell.window->findChild<ui::Header*>();
                    header && header->isVisible() && shown == shell.window.get()) {
                    auto& seen = besides[{small, shell.desk->state().pos}];
                    seen.insert(header->beside());
                    if (seen.size() > 1) {
                        fault += QStringLiteral(" the header's controls stand elsewhere than on "
                                                "the pages before");
                    }
                }
                if (screen.after) {
                    screen.after(shell);
                }
                if (!fault.isEmpty()) {
                    const QString where =
                        QStringLiteral("%1, %2 pt, %3%4: %5")
                            .arg(QString::fromLatin1(language))
                            .arg(points)
                            .arg(QString::fromLatin1(screen.what),
                                 small ? QStringLiteral(", smallest window") : QString(), fault);
                    qWarning().noquote() << where;
                    faults << where;
                }
            }
        }
    }
    ui::unloadLanguage();
    QApplication::setFont(original);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The desktop's font grows from 9 to 13 points while the window is open:
// every text of every page and every card of the documents list takes the
// size it has in a window opened at 13.
void FitTest::aFontChangedWhileOpenResizesEveryText() {
    const QFont original = QApplication::font();
    const auto sizes = [](Shell& shell) {
        std::map<QString, double> found;
        for (const Page page : allPages) {
            shell.desk->show(page);
            walk::settle();
            for (QLabel* label : shell.window->findChildren<QLabel*>()) {
                if (label->isVisible() && !label->text().isEmpty()) {
                    found[label->text()] = label->font().pointSizeF();
                }
            }
            // The cards of the documents list, measured for their texts.
            if (auto* list = shell.window->findChild<QListView*>(QStringLiteral("records"));
                list && list->isVisible()) {
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    found[QStringLiteral("card %1 height").arg(row)] =
                        list->visualRect(list->model()->index(row, 0)).height();
                }
            }
        }
        return found;
    };
    QFont body = original;
    body.setPointSize(9);
    QApplication::setFont(body);
    Shell changed;
    changed.open({walk::seeded()});
    body.setPointSize(13);
    QApplication::setFont(body);
    walk::settle();
    const auto after = sizes(changed);
    Shell opened;
    opened.open({walk::seeded()});
    const auto expected = sizes(opened);
    QApplication::setFont(original);
    QStringList faults;
    for (const auto& [text, size] : expected) {
        if (const auto it = after.find(text); it != after.end() && it->second != size) {
            faults << QStringLiteral("“%1”: %2 after the change, %3 in a window opened at 13")
                          .arg(text.left(40))
                          .arg(it->second)
                          .arg(size);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QUILLBOX_UI_TEST(fit, FitTest)

} // namespace test_fit
#include "test_fit.moc"
