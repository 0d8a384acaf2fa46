#include "ui/sheet_widgets.h"

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/strings.h"
#include "ui/task_model.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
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

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // A text is taken whole, never cut at the toolkit's default of 32,767.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setMinimumHeight(field->sizeHint().height() + 4);
    return field;
}

QDateEdit* dayPicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // The lists' date style, so a day reads the same everywhere.
    picker->setDisplayFormat(dayFormat());
    picker->setMinimumDate(QDate(1, 1, 1));
    picker->setMaximumDate(QDate(9999, 12, 31));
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
