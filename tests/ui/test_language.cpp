// The program's language: the translation of the user's locale, English
// for any other (with its plural forms), Qt's own texts of standard buttons
// in the same language, and the help page that goes with it.

#include "desk/sentence.h"
#include "model/problem.h"
#include "model/sentence.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui_test.h"

#include <QCoreApplication>
#include <QLocale>

#include <cerrno>

namespace test_language {

using namespace quillbox;

class LanguageTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot after every test function, even one that failed, so a language loaded
    // by one test is gone before the next starts. coreSentencesAreShownTranslatedWithTheirParts()
    // relies on that for its English half, which loads nothing first.
    void cleanup() { ui::unloadLanguage(); }
    void theUsersLanguageOrEnglish();
    void countsTakeTheirPluralForm();
    void coreSentencesAreShownTranslatedWithTheirParts();
};

void LanguageTest::theUsersLanguageOrEnglish() {
    struct Case {
        const char* locale;
        const char* language;
        const char* ok;   // Qt's own standard button
        const char* help; // the help page's heading
    };
    // The three Spanish rows show that the territory plays no part: es_US, es_MX and plain es all
    // end up as es.
    const Case cases[] = {
        {"es_US", "es", "Aceptar", "Ayuda de Quillbox"},
        {"es_MX", "es", "Aceptar", "Ayuda de Quillbox"},
        {"es", "es", "Aceptar", "Ayuda de Quillbox"},
        {"en_US", "en", "OK", "Quillbox Help"},
        {"de_DE", "en", "OK", "Quillbox Help"}, // no German: English
        {"C", "en", "OK", "Quillbox Help"},
    };
    // Nothing is unloaded between rows, so en_US comes right after es and must replace it: the
    // button goes from Aceptar back to OK.
    for (const Case& c : cases) {
        const QString language = ui::loadLanguage(QLocale(QString::fromLatin1(c.locale)));
        QVERIFY2(language == QLatin1String(c.language), c.locale);
        QCOMPARE(ui::language(), language);
        // Context and source text are the ones Qt itself looks up for its standard OK button, so
        // this checks Qt's own translation rather than one of Quillbox's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString::fromUtf8(c.ok));
        QVERIFY2(ui::HelpWindow::page(QString()).contains(
                     QStringLiteral("<h1>%1</h1>").arg(QString::fromUtf8(c.help))),
                 c.locale);
    }
    ui::unloadLanguage();
    QCOMPARE(ui::language(), QStringLiteral("en"));
    // With no translation loaded, translate() hands back the source text.
    QCOMPARE(QCoreApplication::translate("Menus", "Quit"), QStringLiteral("Quit"));
}

void LanguageTest::countsTakeTheirPluralForm() {
    struct Case {
        const char* locale;
        int n;
        const char* copies;
        const char* entries;
    };
    // English needs plural forms too, because the source text is worded for many: for n = 1, "%n
    // verified copies" has to become "1 verified copy", and "originals are" has to become
    // "original is". In Spanish the verb changes as well, from "Se guardó" to "Se guardaron".
    const Case cases[] = {
        {"en_US", 1, "Saved 1 verified copy. Your original is unchanged.",
         "Saved 1 entry from the bank statement."},
        {"en_US", 3, "Saved 3 verified copies. Your originals are unchanged.",
         "Saved 3 entries from the bank statement."},
        {"es_US", 1, "Se guardó 1 copia verificada. Su original no cambió.",
         "Se guardó 1 anotación del estado de cuenta bancario."},
        {"es_US", 3, "Se guardaron 3 copias verificadas. Sus originales no cambiaron.",
         "Se guardaron 3 anotaciones del estado de cuenta bancario."},
    };
    for (const Case& c : cases) {
        ui::loadLanguage(QLocale(QString::fromLatin1(c.locale)));
        // The English sentence with its literal %n is the lookup key, so it must match the
        // program's source text exactly. The count picks the plural form and takes the place of
        // %n.
        QCOMPARE(
            QCoreApplication::translate(
                "Desk", "Saved %n verified copies. Your originals are unchanged.", nullptr, c.n),
            QString::fromUtf8(c.copies));
        QCOMPARE(QCoreApplication::translate("Desk", "Saved %n entries from the bank statement.",
                                             nullptr, c.n),
                 QString::fromUtf8(c.entries));
    }
}

void LanguageTest::coreSentencesAreShownTranslatedWithTheirParts() {
    // The file name contains a %1 of its own. It must come out untouched, so parts have to be
    // filled in without scanning the inserted text for placeholders again.
    const Problem copy(QB_SENTENCE("Core", "A copy of %1 already exists in this business. Check "
                                           "all years and Archive. Nothing imported."),
                       {"Invoice %1.pdf"});
    // The reason is passed as text, so the expected sentences do not depend on how a system words
    // ENOENT. Of the path only the last component, Index.csv, is shown.
    const SystemError failure = SystemError::of("open", "/tmp/Index.csv", ENOENT, "gone");
    // The English sentence whole, in every language.
    const std::string english = copy.what();
    QCOMPARE(english, std::string("A copy of Invoice %1.pdf already exists in this business. "
                                  "Check all years and Archive. Nothing imported."));

    QCOMPARE(shownError(copy), english);
    QCOMPARE(shownError(failure), std::string("Could not open “Index.csv”: gone."));

    ui::loadLanguage(QLocale(QStringLiteral("es_US")));
    QCOMPARE(shownError(copy), std::string("Ya existe una copia de Invoice %1.pdf en este negocio. "
                                           "Revise todos los años y Archivados. No se importó "
                                           "nada."));
    // Only the sentence around the parts is translated; the reason "gone" is a part and stays as
    // given.
    QCOMPARE(shownError(failure), std::string("No se pudo abrir “Index.csv”: gone."));
    // The Problem was made before Spanish was loaded and what() still gives English: translation
    // happens in shownError(), not in the exception.
    QCOMPARE(copy.what(), english);
    // A sentence the translation does not know is shown as it is.
    QCOMPARE(shownError(Problem("Some sentence of another program.")),
             std::string("Some sentence of another program."));
}

QUILLBOX_UI_TEST(language, LanguageTest)

} // namespace test_language
#include "test_language.moc"
