// The window under Spanish, loaded as the program loads it: every page, sheet,
// menu and alert of the walk shows no text left in English. A text is
// English when it holds a word of the English sources that no Spanish
// translation uses; the business's own data, file names and the system's
// reasons are left out first.

#include "desk/sentence.h"
#include "exchange/packet.h"
#include "model/codec.h"
#include "shell_support.h"
#include "ui/language.h"
#include "ui_test.h"
#include "walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>

namespace test_spanish {

using namespace quillbox;
using namespace quillbox::test;

namespace {

const QString translations = QStringLiteral(QUILLBOX_FIXTURES "/../../translations/quillbox_es.ts");

QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    QStringList found;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        found << match.next().captured().toLower();
    }
    return found;
}

// What is the same in every language: the seeded business, the walk's files
// and statements, the names of exported files, and the system's reasons.
QStringList keptAsIs() {
    QStringList kept = walk::Walk::fileNames();
    kept << QStringLiteral("Harbor Books") << QStringLiteral("Austin, Texas")
         << QStringLiteral("Client invoice 1042") << QStringLiteral("Articles of organization")
         << QStringLiteral("March rent") << QStringLiteral("File the annual report")
         << QStringLiteral("Card 4411") << QStringLiteral("Client pays")
         << QStringLiteral("Office rent") << QStringLiteral("Too large")
         << QStringLiteral("Nothing") << QStringLiteral("Summary.txt")
         << QStringLiteral("Index.csv") << QStringLiteral("“Business.json”")
         << QStringLiteral("Business.json") << QStringLiteral("library.json")
         << QStringLiteral("Quillbox.ics") << QStringLiteral("“Documents”")
         << QStringLiteral("<tt>Documents</tt>") << QStringLiteral("missing.csv")
         << QString::fromUtf8(std::strerror(ENOENT));
    return kept;
}

// The words of the English sources that no Spanish translation uses.
QSet<QString> englishWords() {
    QFile file(translations);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("Cannot read %s", qPrintable(translations));
    }
    QSet<QString> english;
    QSet<QString> spanish;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("source")) {
            for (const QString& each : wordsOf(xml.readElementText())) {
                english.insert(each);
            }
        } else if (xml.name() == QLatin1String("numerusform") ||
                   (xml.name() == QLatin1String("translation") &&
                    xml.attributes().value(QLatin1String("type")).isEmpty())) {
            // File names in a translation are no Spanish words.
            QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            for (const QString& kept : keptAsIs()) {
                text.replace(kept, QStringLiteral(" "));
            }
            for (const QString& each : wordsOf(text)) {
                spanish.insert(each);
            }
        }
    }
    return english.subtract(spanish);
}

QString plain(const QString& text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every text `root` shows or tells assistive tools: labels, buttons, menus,
// pickers, placeholders, lists and tables, window titles, tooltips.
QStringList textsOf(QWidget* root) {
    QStringList texts{root->windowTitle()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(root) && !qobject_cast<QMenu*>(widget)) {
            continue;
        }
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << plain(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            texts << line->placeholderText();
        } else if (auto* picker = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < picker->count(); ++i) {
                texts << picker->itemText(i);
            }
        } else if (auto* browser = qobject_cast<QTextBrowser*>(widget)) {
            // File and folder names are set in a fixed-pitch font.
            static const QRegularExpression names(
                QStringLiteral("<span style=\"[^\"]*font-family:[^\"]*\">[^<]*</span>"));
            texts << QTextDocumentFragment::fromHtml(browser->toHtml().remove(names)).toPlainText();
        }
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            texts << box->text() << box->informativeText();
        }
        for (QAction* action : widget->actions()) {
            texts << action->text() << action->toolTip();
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QModelIndex index = model->index(row, column);
                    for (int role = Qt::UserRole; role < Qt::UserRole + 24; ++role) {
                        if (model->data(index, role).typeId() == QMetaType::QString) {
                            texts << model->data(index, role).toString();
                        }
                    }
                    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole),
                                           int(Qt::AccessibleTextRole)}) {
                        texts << model->data(index, role).toString();
                    }
                }
            }
        }
    }
    return texts;
}

// The texts of `texts` that hold an English word, each with the words.
QStringList english(const QStringList& texts) {
    static const QSet<QString> words = englishWords();
    static const QStringList kept = keptAsIs();
    QStringList found;
    for (const QString& text : texts) {
        // An exported folder keeps its English name.
        static const QRegularExpression exported(
            QStringLiteral("Quillbox .* (backup|tax packet)( [0-9A-F]+)?"));
        // Identifiers and digests are no words either.
        static const QRegularExpression hex(QStringLiteral("\\b[0-9A-Fa-f-]{16,}\\b"));
        QString rest = plain(text).remove(exported).remove(hex);
        for (const QString& each : kept) {
            rest.replace(each, QStringLiteral(" "));
        }
        QStringList which;
        for (const QString& word : wordsOf(rest)) {
            if (words.contains(word)) {
                which << word;
            }
        }
        if (!which.isEmpty()) {
            found << QStringLiteral("“%1” (%2)").arg(text.left(160), which.join(QLatin1Char(' ')));
        }
    }
    found.removeDuplicates();
    return found;
}

QMessageBox* shownAlert(QWidget* root) {
    for (auto* box : root->findChildren<QMessageBox*>()) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

} // namespace

class SpanishTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreenAndMenuIsInSpanish();
    void alertsTellTheCoresSentencesInSpanish();
    void startupFailureIsInSpanish();
    void aRestoredBusinessIsMarkedInSpanish();

private:
    QLocale previous_;
};

void SpanishTest::initTestCase() {
    // As a user whose LANG is es_US.UTF-8 runs it: the language and the
    // locale's month names, digits and dates.
    previous_ = QLocale();
    // Every screen once in English first: a text kept from the language
    // shown first would stay English in the Spanish walk.
    {
        const walk::Walk walk;
        Shell shell;
        shell.open({walk::seeded()});
        for (const auto& screen : walk.screens()) {
            shell.desk->dismiss();
            shell.desk->select(0);
            screen.show(shell);
            walk::settle();
            if (screen.after) {
                screen.after(shell);
            }
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("es_US")));
    QCOMPARE(ui::loadLanguage(QLocale(QStringLiteral("es_US"))), QStringLiteral("es"));
    // The detector knows English when it sees it.
    QVERIFY(englishWords().contains(QStringLiteral("business")));
    QCOMPARE(english({QStringLiteral("Add a business")}).size(), 1);
    QVERIFY(
        english({QStringLiteral("Agregar un negocio"), QStringLiteral("Harbor Books")}).isEmpty());
}

void SpanishTest::cleanupTestCase() {
    ui::unloadLanguage();
    QLocale::setDefault(previous_);
}

// The seeded business as a Spanish user saves it: its starter tasks are
// written in Spanish.
Firm seededInSpanish() {
    Firm firm = walk::seeded();
    for (Step& step : firm.steps) {
        step.title = translated(step.title);
    }
    return firm;
}

void SpanishTest::everyScreenAndMenuIsInSpanish() {
    const walk::Walk walk;
    Shell shell;
    shell.open({seededInSpanish()});
    QStringList faults;
    // The menus, whichever screen shows.
    for (const QString& each : english(textsOf(shell.window.get()))) {
        faults << QStringLiteral("window: ") + each;
    }
    for (const auto& screen : walk.screens()) {
        shell.desk->dismiss();
        shell.desk->clearBanner();
        shell.desk->select(0);
        screen.show(shell);
        walk::settle();
        for (const QString& each : english(textsOf(walk::shownWindow(shell)))) {
            faults << QString::fromLatin1(screen.what) + QStringLiteral(": ") + each;
        }
        if (screen.after) {
            screen.after(shell);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void SpanishTest::alertsTellTheCoresSentencesInSpanish() {
    Shell shell;
    shell.open({seededInSpanish()});
    QTemporaryDir files;
    const QString notStatement = files.filePath(QStringLiteral("a receipt with a long name.txt"));
    {
        QFile out(notStatement);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("A note.\n");
    }
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString alert; // exactly, or as its start when it ends in “…”
    };
    const Case cases[] = {
        {"the desk's own sentence",
         [&] {
             shell.desk->newFirm();
             shell.desk->setFirmName("");
             shell.desk->save();
         },
         QStringLiteral("Escriba el nombre del negocio.")},
        {"a sentence of the core, raised on a job",
         [&] {
             shell.platform.answers.push_back({pathOf(notStatement)});
             shell.desk->importStatement();
             shell.desk->wait();
         },
         QStringLiteral("Este archivo no es un estado de cuenta bancario que Quillbox pueda leer "
                        "(OFX, QFX o CSV).")},
        {"a failure of the system, with its parts",
         [&] {
             shell.platform.answers.push_back(
                 {pathOf(files.filePath(QStringLiteral("missing.csv")))});
             shell.desk->importStatement();
             shell.desk->wait();
         },
         QStringLiteral("No se pudo abrir “missing.csv”: %1.")
             .arg(QString::fromUtf8(std::strerror(ENOENT)))},
    };
    for (const Case& c : cases) {
        shell.desk->dismiss();
        shell.desk->select(0);
        c.fail();
        walk::settle();
        QWidget* shown = walk::shownWindow(shell);
        QMessageBox* alert =
            shownAlert(shown == shell.window.get() ? shown : shown->parentWidget());
        if (!alert) {
            alert = shownAlert(shell.window.get());
        }
        QVERIFY2(alert, c.what);
        QCOMPARE(alert->text(), c.alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("No se pudo completar esa acción"));
        const QStringList left = english(textsOf(alert));
        QVERIFY2(left.isEmpty(), qPrintable(QString::fromLatin1(c.what) + QStringLiteral(": ") +
                                            left.join(QLatin1Char('\n'))));
        alert->accept();
        walk::settle();
    }
}

void SpanishTest::startupFailureIsInSpanish() {
    Shell shell;
    Firm newer = Firm::init("Harbor Books", Structure::partnership, "");
    newer.version = 2;
    std::filesystem::create_directories(shell.root());
    {
        QFile out(QString::fromStdString((shell.root() / "library.json").string()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(codec::encode(std::vector<Firm>{newer})));
    }
    shell.open();
    auto* trouble = shell.find<QLabel>(QStringLiteral("trouble"));
    QVERIFY(trouble->isVisible());
    // The invalid-library sentence says itself what was kept.
    QCOMPARE(trouble->text(), QStringLiteral("Biblioteca no válida o más reciente. Sus datos "
                                             "existentes no se reemplazaron."));
    const QStringList left = english(textsOf(shell.window.get()));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// The mark a restored business's name gains is the program's own text, in
// the user's language; the backup's files stay as they are.
void SpanishTest::aRestoredBusinessIsMarkedInSpanish() {
    Shell shell;
    shell.open({seededInSpanish()});
    const std::filesystem::path out = pathOf(shell.folder.path()) / "out";
    std::filesystem::create_directories(out);
    shell.platform.answers.push_back(
        {exportFirm(*shell.desk->state().lib, *shell.desk->current(), out, std::nullopt)});
    shell.desk->restore();
    shell.desk->wait();
    walk::settle();
    QVERIFY(!shell.desk->state().issue);
    QCOMPARE(shell.desk->firms().size(), std::size_t(2));
    QCOMPARE(shell.desk->firms().back().name, walk::seeded().name + " (restaurado)");
}

QUILLBOX_UI_TEST(spanish, SpanishTest)

} // namespace test_spanish
#include "test_spanish.moc"
