// How amounts and days appear and are typed on screen, in the user's locale:
// the money of every locale, the date pickers' reading of a typed day.

#include "model/dates.h"
#include "ui/sheet_widgets.h"
#include "ui/shown.h"
#include "ui_test.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace test_shown {

using namespace quillbox;

// Compares the texts of ui::money, ui::count and ui::longDay, and the days a DayPicker reads, with
// tables of expected results. The locale is switched through QLocale's default, which the whole
// process shares, so the slots that change it put the system's locale back at their end. The
// typing test sets no locale itself and expects English names and messages. It works through real
// focus and key events, while the locale test calls the picker's read() directly.
class ShownTest final : public QObject {
    Q_OBJECT
private slots:
    void moneyInEachLocale();
    void pickerReadsATypedDayWhole();
    void pickerReadsTheLocalesOwnDays();
};

void ShownTest::moneyInEachLocale() {
    // In cents, so this is 9,999,999,999.99 in dollars; the table tries it with both signs.
    constexpr std::int64_t limit = 999'999'999'999;
    const struct {
        const char* locale;
        std::int64_t cents;
        const char* money;
    } cases[] = {
        {"en_US", 1195025, "$11,950.25"},
        {"en_US", -435999, "-$4,359.99"},
        {"en_US", 0, "$0.00"},
        {"en_US", 5, "$0.05"},
        {"en_US", limit, "$9,999,999,999.99"},
        {"en_US", -limit, "-$9,999,999,999.99"},
        {"C", 1195025, "$11,950.25"},
        {"C", -435999, "-$4,359.99"},
        {"C", 0, "$0.00"},
        {"es_US", 1195025, "$11,950.25"},
        {"es_US", -435999, "-$4,359.99"},
        {"es_US", limit, "$9,999,999,999.99"},
        // Spanish groups four digits only from five on, and the first group
        // of a long number keeps its place.
        {"es_ES", 1195025, "11.950,25\u00A0$"},
        {"es_ES", 123456, "1234,56\u00A0$"},
        {"es_ES", -435999, "-4359,99\u00A0$"},
        {"es_ES", 0, "0,00\u00A0$"},
        {"es_ES", limit, "9.999.999.999,99\u00A0$"},
        {"de_DE", 1195025, "11.950,25\u00A0$"},
        {"de_DE", -435999, "-4.359,99\u00A0$"},
        {"de_DE", 5, "0,05\u00A0$"},
        {"de_DE", -limit, "-9.999.999.999,99\u00A0$"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
        // Amounts are whole cents: 5 reads $0.05. The expected texts are decoded as UTF-8 because
        // some hold a no-break space before the sign.
        QCOMPARE(ui::money(c.cents), QString::fromUtf8(c.money));
    }
    const struct {
        const char* locale;
        // A plain number and not cents: 1195025 reads 1,195,025 here but $11,950.25 as money.
        std::size_t value;
        const char* count;
        const char* day;
    } counts[] = {
        {"en_US", 99999, "99,999", "May 14, 2026"},
        {"C", 1234, "1,234", "May 14, 2026"},
        {"es_US", 1195025, "1,195,025", "14 de mayo de 2026"},
        {"es_ES", 1195025, "1.195.025", "14 de mayo de 2026"},
        {"es_ES", 1234, "1234", "14 de mayo de 2026"},
        {"de_DE", 7, "7", "14. Mai 2026"},
    };
    // An hour close to midnight: a day worked out in another time zone than the instant's could
    // come out as May 15.
    const Instant may14 = *dates::instant({.year = 2026, .month = 5, .day = 14, .hour = 23});
    for (const auto& c : counts) {
        QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
        QCOMPARE(ui::count(c.value), QString::fromUtf8(c.count));
        QCOMPARE(ui::longDay(may14), QString::fromUtf8(c.day));
    }
    QLocale::setDefault(QLocale::system());
}

void ShownTest::pickerReadsATypedDayWhole() {
    QWidget window;
    // Gives the focus somewhere to go, since the picker judges its text on losing it.
    auto* other = new QLineEdit(&window);
    ui::DayPicker* picker = ui::dayPicker(QStringLiteral("posted"), &window);
    picker->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList said;
    // The signal carries the problem's text, which is empty when the day was accepted.
    connect(picker, &ui::DayPicker::checked, this,
            [&](const QString& problem) { said << problem; });
    const struct {
        const char* typed;
        QDate day; // invalid: refused, the picker keeps its day
    } cases[] = {
        {"May 14, 2026", QDate(2026, 5, 14)},
        {"may 14, 2026", QDate(2026, 5, 14)},
        {"Sep 3, 2025", QDate(2025, 9, 3)},
        {"December 31, 9999", QDate(9999, 12, 31)},
        {"2026-05-14", QDate(2026, 5, 14)},
        {"5/14/2026", QDate(2026, 5, 14)},
        {"February 30, 2026", {}},
        {"Mayy 14, 2026", {}},
        {"14 May 2026", {}},
        {"5/14/26", {}},
        {"May 14", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // Lets events left over from the previous case run before the next one begins.
        QTest::qWait(0);
        // None of the typed texts means January 2, 2026, so a refused text can be told from an
        // accepted one by the day that remains.
        picker->setDate(QDate(2026, 1, 2));
        picker->setFocus();
        QTRY_VERIFY(picker->hasFocus());
        // Cleared only after the focus has arrived, so the list holds just what leaving the field
        // reports.
        said.clear();
        picker->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(picker, Qt::Key_Delete);
        QTest::keyClicks(picker, typed);
        // The picker must take every key as typed, even in a text it will refuse, and correct
        // nothing before the field is left.
        QCOMPARE(picker->findChild<QLineEdit*>()->text(), typed);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(picker->date(), c.day.isValid() ? c.day : QDate(2026, 1, 2));
        // Exactly one report is expected. For an accepted day that is a list with one empty
        // string, which differs from an empty list.
        QCOMPARE(said,
                 QStringList{c.day.isValid() ? QString()
                                             : QStringLiteral("Enter a date like May 14, 2026.")});
        // On leaving, the text is written anew from the day held: "5/14/2026" becomes "May 14,
        // 2026", and the refused "Mayy 14, 2026" gives way to "January 2, 2026".
        QCOMPARE(picker->text(), QLocale(QLocale::English, QLocale::UnitedStates)
                                     .toString(picker->date(), QStringLiteral("MMMM d, yyyy")));
    }
}

void ShownTest::pickerReadsTheLocalesOwnDays() {
    const struct {
        const char* locale;
        const char* typed;
        QDate day;
        const char* shown;
    } cases[] = {
        {"es_US", "14 de mayo de 2026", QDate(2026, 5, 14), "14 de mayo de 2026"},
        {"es_US", "3 de SEPTIEMBRE de 2025", QDate(2025, 9, 3), "3 de septiembre de 2025"},
        {"es_US", "May 14, 2026", {}, nullptr},
        {"de_DE", "14. Mai 2026", QDate(2026, 5, 14), "14. Mai 2026"},
        {"de_DE", "14.05.2026", QDate(2026, 5, 14), "14. Mai 2026"},
        {"de_DE", "14.05.26", {}, nullptr},
    };
    for (const auto& c : cases) {
        // Set before the picker is built, so that it is created under the locale being tested.
        QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
        QWidget window;
        ui::DayPicker* picker = ui::dayPicker(QStringLiteral("posted"), &window);
        const std::optional<QDate> read = picker->read(QString::fromUtf8(c.typed));
        // A refused text gives no value, which becomes an invalid QDate and equals the empty day
        // in the table. That covers the English form under es_US and the two-digit year in
        // "14.05.26".
        QCOMPARE(read.value_or(QDate()), c.day);
        if (c.shown) {
            picker->setDate(c.day);
            QCOMPARE(picker->text(), QString::fromUtf8(c.shown));
        }
    }
    QLocale::setDefault(QLocale::system());
}

QUILLBOX_UI_TEST(shown, ShownTest)

} // namespace test_shown
#include "test_shown.moc"
