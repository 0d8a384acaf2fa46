/*
 * Moves text, picker choices, years and days between sheet controls and plain values, and keeps
 * note fields as tall as their text needs. Edits travel outwards through the callbacks given to
 * bindLine and bindNote; values travel inwards through the set functions, which block the
 * control's signals while they change it, so an inward value does not come back as an edit. For
 * notes the two directions share a NoteFit object, stored on the field by bindNote and looked up
 * by setNote, so bindNote should run first.
 */
#include "ui/sheet_fields.h"

#include "model/dates.h"
#include "ui/strings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace quillbox::ui::fields {

void bindLine(QLineEdit* field, std::function<void(const std::string&)> write) {
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field, write = std::move(write)](const QString& text) {
                         // The pair \r\n comes first in the pattern, so it becomes one space, not
                         // two.
                         static const QRegularExpression breaks(
                             QStringLiteral("\r\n|[\r\n\u2028\u2029\v\f]"));
                         QString single = text;
                         if (single.contains(breaks)) {
                             const int cursor = field->cursorPosition();
                             single.replace(breaks, QStringLiteral(" "));
                             // Without the blocker, setText would emit textChanged again and
                             // `write` would run twice for one paste.
                             const QSignalBlocker block(field);
                             field->setText(single);
                             // The text can get shorter: "a\r\nb" with the cursor at 4 becomes "a
                             // b", so the cursor is held to 3.
                             field->setCursorPosition(std::min(cursor, int(single.size())));
                         }
                         write(str(single));
                     });
}

void setLine(QLineEdit* field, const std::string& value) {
    const QString text = qs(value);
    if (field->text() != text) {
        const QSignalBlocker block(field);
        field->setText(text);
        // A value put in from the desk shows its beginning.
        if (!field->hasFocus()) {
            field->setCursorPosition(0);
        }
    }
}

namespace {

// Visual lines of the text at the field's current width, counted only as far
// as the field grows: a long note must not be laid out on every keystroke.
int linesOf(QPlainTextEdit* field, int most) {
    // A paragraph this long wraps to more lines than the field ever shows.
    constexpr int longParagraph = 4096;
    int lines = 0;
    const qreal width = field->viewport()->width() - 2 * field->document()->documentMargin();
    for (QTextBlock block = field->document()->begin(); block.isValid() && lines < most;
         block = block.next()) {
        // Returns before any layout work, since laying out the long paragraph is the costly part.
        if (block.length() > longParagraph) {
            return most;
        }
        QTextLayout layout(block.text(), field->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines < most;
             line = layout.createLine()) {
            // The width can be zero or negative while the field is very narrow; at least 1 keeps
            // the layout workable.
            line.setLineWidth(std::max<qreal>(width, 1));
            ++lines;
        }
        layout.endLayout();
        lines += block.text().isEmpty() ? 1 : 0;
    }
    return lines;
}

// Turns the line count into a fixed height: one line of text still gets room for 2, and nine lines
// get 5. setFixedHeight causes a resize, which comes back here through NoteFit; the check for an
// unchanged height ends that loop.
void fitNote(QPlainTextEdit* field) {
    const int lines = std::clamp(linesOf(field, 5), 2, 5);
    const QMargins margins = field->contentsMargins();
    const int height = lines * field->fontMetrics().lineSpacing() +
                       int(2 * field->document()->documentMargin()) + margins.top() +
                       margins.bottom() + 2 * field->frameWidth() + 2;
    if (field->minimumHeight() != height || field->maximumHeight() != height) {
        field->setFixedHeight(height);
    }
}

constexpr char fitProperty[] = "quillboxNoteFit";

// Refits the field when its width changes the wrapping.
class NoteFit final : public QObject {
public:
    // The field is the parent and so owns this object, which makes the raw pointers to it in the
    // property and the callbacks valid as long as the field lives.
    explicit NoteFit(QPlainTextEdit* field)
        : QObject(field)
        , field_(field) {
        field->installEventFilter(this);
    }
    std::string shown; // the text last exchanged with the desk

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::Resize) {
            fitNote(field_);
        }
        // False lets the field handle the resize itself as well.
        return false;
    }

private:
    QPlainTextEdit* field_;
};

} // namespace

void bindNote(QPlainTextEdit* field, std::function<void(const std::string&)> write) {
    field->setTabChangesFocus(true);
    auto* fit = new NoteFit(field);
    field->setProperty(fitProperty, QVariant::fromValue<void*>(fit));
    fitNote(field);
    // This signal comes from the document, so the height also follows text set while the field's
    // own signals are blocked.
    QObject::connect(field->document(), &QTextDocument::contentsChanged, field,
                     [field] { fitNote(field); });
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [fit, field, write = std::move(write)] {
                         // Stored before `write`, so if that leads back to setNote with the same
                         // text, the comparison there already matches.
                         fit->shown = str(field->toPlainText());
                         write(fit->shown);
                     });
}

void setNote(QPlainTextEdit* field, const std::string& value) {
    // The field already shows what it last gave or took: comparing the
    // desk's text with that is cheap, rebuilding the field's text is not.
    auto* fit = static_cast<NoteFit*>(field->property(fitProperty).value<void*>());
    // A field that bindNote never prepared has no NoteFit, and its full text is compared instead.
    if (fit == nullptr || fit->shown != value) {
        const QString text = qs(value);
        if (field->toPlainText() != text) {
            const QSignalBlocker block(field);
            field->setPlainText(text);
        }
        if (fit != nullptr) {
            // The blocked textChanged did not record the new text, so it is recorded here.
            fit->shown = value;
        }
    }
    fitNote(field);
}

void setChoices(QComboBox* picker, const std::vector<Choice>& items, const Choice& current) {
    std::vector<Choice> wanted = items;
    // Items match by data alone, so a differently worded text for the same value adds no second
    // item.
    const auto stands = [&](const Choice& item) { return item.data == current.data; };
    if (std::none_of(wanted.begin(), wanted.end(), stands)) {
        wanted.push_back(current);
    }
    const QSignalBlocker block(picker);
    bool same = picker->count() == int(wanted.size());
    for (int i = 0; same && i < picker->count(); ++i) {
        // Text and data must both match, so a changed wording also rebuilds the list.
        same = Choice{picker->itemText(i), picker->itemData(i)} == wanted[std::size_t(i)];
    }
    if (!same) {
        picker->clear();
        for (const Choice& item : wanted) {
            picker->addItem(item.shown, item.data);
        }
    }
    picker->setCurrentIndex(
        int(std::find_if(wanted.begin(), wanted.end(), stands) - wanted.begin()));
}

// An index without an item, such as -1, passes an empty token to fromToken.
template <typename Kind> Term<Kind> termAt(const QComboBox* picker, int index) {
    return Term<Kind>::fromToken(str(picker->itemData(index).toString()));
}

// The header only declares termAt, so each further kind of term needs its own instantiation here
// to link.
template CategoryTerm termAt(const QComboBox* picker, int index);
template StructureTerm termAt(const QComboBox* picker, int index);

// For 2026 this gives 2028 down to 2000; for 1990, 1992 down to 1965. Below 1998, `now` + 2 falls
// short of 2000 and a fixed end would leave the list empty.
std::vector<std::int64_t> pickerYears(std::int64_t now) {
    const std::int64_t last = now < 1998 ? now - 25 : 2000;
    std::vector<std::int64_t> years;
    for (std::int64_t year = now + 2; year >= last; --year) {
        years.push_back(year);
    }
    return years;
}

void setYears(QComboBox* picker, const std::vector<std::int64_t>& years, std::int64_t current) {
    std::vector<std::int64_t> wanted{permanentYear};
    wanted.insert(wanted.end(), years.begin(), years.end());
    if (std::find(wanted.begin(), wanted.end(), current) == wanted.end()) {
        // The search starts after the permanent entry, which stays first, and relies on `years`
        // running downwards: 2031 goes before 2028, and 1987 goes after 2000.
        auto at = std::find_if(wanted.begin() + 1, wanted.end(),
                               [current](std::int64_t year) { return year < current; });
        wanted.insert(at, current);
    }
    const QSignalBlocker block(picker);
    bool same = picker->count() == int(wanted.size());
    for (int i = 0; same && i < picker->count(); ++i) {
        same = picker->itemData(i).toLongLong() == wanted[std::size_t(i)];
    }
    if (!same) {
        picker->clear();
        for (const std::int64_t year : wanted) {
            picker->addItem(year == permanentYear ? said(permanentShown) : QString::number(year),
                            QVariant::fromValue<qlonglong>(year));
        }
    }
    // `current` is in the list by now, so findData has an item to find; the data is stored and
    // sought as the same type, qlonglong.
    picker->setCurrentIndex(picker->findData(QVariant::fromValue<qlonglong>(current)));
}

void setDay(QDateEdit* picker, std::optional<double> instant) {
    const std::optional<dates::Civil> day = dates::local(instant ? *instant : dates::now());
    QDate date = day ? QDate(int(day->year), day->month, day->day) : QDate();
    // A day past the picker's maximum also falls back to the minimum, not to the maximum.
    if (!date.isValid() || date < picker->minimumDate() || date > picker->maximumDate()) {
        date = picker->minimumDate();
    }
    if (picker->date() != date) {
        const QSignalBlocker block(picker);
        picker->setDate(date);
    }
}

} // namespace quillbox::ui::fields
