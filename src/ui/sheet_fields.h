#pragma once

#include "model/vocabulary.h"
#include "ui/strings.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// Small bindings between the sheets' controls and the desk's working values.
// Refreshing a control sets its value with signals blocked and only when it
// differs, so a refresh never writes back and never moves a cursor.
namespace quillbox::ui::fields {

// Calls `write` with each text the user (or an assistive tool) enters; line
// breaks, which a paste can bring into a single-line field, become spaces.
void bindLine(QLineEdit* field, std::function<void(const std::string&)> write);
void setLine(QLineEdit* field, const std::string& value);

// A multi-line field that grows from 2 to 5 lines with its text (then scrolls).
void bindNote(QPlainTextEdit* field, std::function<void(const std::string&)> write);
void setNote(QPlainTextEdit* field, const std::string& value);

// One item of a picker: the text it shows and the value it stands for.
struct Choice {
    QString shown;
    QVariant data;
    bool operator==(const Choice&) const = default;
};

// Fills a picker with `items`, plus `current` at the end when no item stands
// for its value, and selects the item that does.
void setChoices(QComboBox* picker, const std::vector<Choice>& items, const Choice& current);

// A vocabulary term as a picker item: its shown text, its stored token as data.
template <typename Kind> Choice choiceOf(const Term<Kind>& term) {
    return {said(term.shown()), QVariant(qs(term.token()))};
}

// Fills a picker with every value of `Kind` in order, plus `current` when the
// program does not know it (kept until another is picked), and selects it.
template <typename Kind> void setTerms(QComboBox* picker, const Term<Kind>& current) {
    std::vector<Choice> items;
    for (const Kind value : all<Kind>()) {
        items.push_back(choiceOf(Term<Kind>(value)));
    }
    setChoices(picker, items, choiceOf(current));
}

// The term that the item at `index` of a picker filled by setTerms stands for.
template <typename Kind> Term<Kind> termAt(const QComboBox* picker, int index);

// The years of the entry sheet's "Year" picker, newest first: `now` + 2 down to
// 2000 (down to `now` - 25 when the clock says a year before 1998).
std::vector<std::int64_t> pickerYears(std::int64_t now);
// Fills the year picker: "Permanent" (0), then `years`, and `current` in its
// sorted place when it is none of them; selects `current`.
void setYears(QComboBox* picker, const std::vector<std::int64_t>& years, std::int64_t current);

// Shows the local day of `instant` (today when absent); an instant without a
// local day shows the picker's minimum.
void setDay(QDateEdit* picker, std::optional<double> instant);

} // namespace quillbox::ui::fields
