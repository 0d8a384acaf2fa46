#include "ui/sheet_widgets.h"

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <limits>

namespace quillbox::ui {

QString businessName(const Desk& desk) {
    const Firm* firm = desk.current();
    return firm ? qs(firm->name) : QString();
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setBuddy(buddy);
    // A long label takes two lines before it squeezes the fields.
    made->setWordWrap(true);
    return made;
}

QLabel* problemLabel(const QString& name, QWidget* parent) {
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setTextFormat(Qt::PlainText);
    made->setWordWrap(true);
    return made;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // A text is taken whole, never cut at the toolkit's default of 32,767.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setMinimumHeight(field->sizeHint().height() + 4);
    return field;
}

DayPicker::DayPicker(QWidget* parent)
    : QDateEdit(parent) {
    setLocale(shownLocale());
    setCalendarPopup(true);
    // The lists' date style, so a day reads the same everywhere.
    setDisplayFormat(dayFormat());
    setMinimumDate(QDate(1, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
}

std::optional<QDate> DayPicker::read(const QString& text) const {
    const QString typed = text.simplified();
    // The year in four digits: "May 14, 202" on the way to 2026 is no day.
    static const QRegularExpression fourDigits(QStringLiteral("(^|\\D)\\d{4}($|\\D)"));
    if (!typed.contains(fourDigits)) {
        return std::nullopt;
    }
    QString numeric = locale().dateFormat(QLocale::ShortFormat);
    // Only four-digit years: a two-digit one would be read in the 1900s.
    if (!numeric.contains(QStringLiteral("yyyy"))) {
        numeric.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    QString abbreviated = displayFormat();
    abbreviated.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    for (const QString& format :
         {displayFormat(), abbreviated, numeric, QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = locale().toDate(typed, format);
        if (day.isValid() && day >= minimumDate() && day <= maximumDate()) {
            return day;
        }
    }
    return std::nullopt;
}

QString DayPicker::hint() const {
    return QCoreApplication::translate("SheetWidgets", "Enter a date like %1.")
        .arg(locale().toString(QDate(2026, 5, 14), displayFormat()));
}

QValidator::State DayPicker::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    // Never Invalid: the text is read whole, so every keystroke on the way to
    // a day is kept.
    return read(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

QDateTime DayPicker::dateTimeFromText(const QString& text) const {
    const std::optional<QDate> day = read(text);
    return day ? day->startOfDay(timeSpec()) : dateTime();
}

void DayPicker::fixup(QString& input) const {
    // A text that does not read is never guessed into a day.
    Q_UNUSED(input);
}

void DayPicker::focusOutEvent(QFocusEvent* event) {
    check();
    QDateEdit::focusOutEvent(event);
}

void DayPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        check();
        // Return on a text that does not read stays here: passed on, it
        // would put the old day back and press the sheet's Save with it.
        if (!read(text())) {
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DayPicker::check() {
    emit checked(read(text()) ? QString() : hint());
}

DayPicker* dayPicker(const QString& name, QWidget* parent) {
    auto* picker = new DayPicker(parent);
    picker->setObjectName(name);
    return picker;
}

// The treatment segments: the checked one filled with the accent colour and
// white text, the others on the field colour; focus is a ring in the text
// colour, which shows on both.
QString segmentStyle() {
    const QColor fill = accent();
    return QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 6px; "
                          "background: palette(base); color: palette(text); padding: 4px 10px; "
                          "outline: none; }"
                          "QToolButton:hover { border-color: %1; }"
                          "QToolButton:checked { background: %1; color: white; "
                          "border-color: %2; font-weight: 600; }"
                          "QToolButton:focus { border: 2px solid palette(text); }")
        .arg(fill.name(), fill.darker(130).name());
}

} // namespace quillbox::ui
