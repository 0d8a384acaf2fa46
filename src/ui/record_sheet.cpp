/*
 * Builds the form for one entry draft and keeps it in step with the desk. Edits travel from a
 * widget's signal to a setter on the desk, and `refresh` carries the desk's draft back into the
 * widgets and decides which rows are visible. The draft therefore lives in the desk, while the
 * sheet itself keeps only widgets and the two problem texts. Which rows appear depends on the
 * number of imported files, the year and the treatment. The constructor must have made every
 * widget before `refresh` runs, since it uses them unchecked.
 */
#include "ui/record_sheet.h"

#include "desk/amount.h"
#include "desk/desk.h"
#include "model/dates.h"
#include "model/tables.h"
#include "ui/colours.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/sheet_widgets.h"
#include "ui/strings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace quillbox::ui {

namespace {

// The record of `business` with `id`, or null.
const Record* recordOf(const Firm* business, const Uuid& id) {
    // The result points into the business's own vector, so use it at once and don't keep it across
    // a change of the records.
    if (!business) {
        return nullptr;
    }
    const auto found = std::find_if(business->records.begin(), business->records.end(),
                                    [&](const Record& each) { return each.id == id; });
    return found == business->records.end() ? nullptr : &*found;
}

// The desk's draft is the single source of what is shown; the handlers connected in the
// constructor write to it and don't touch other fields, apart from the problem labels.
class RecordSheet final : public SheetDialog {
public:
    RecordSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QCoreApplication::translate("RecordSheet", "Cancel"),
                      QCoreApplication::translate("RecordSheet", "Save")) {
        setObjectName(QStringLiteral("recordSheet"));
        title_ = lineEdit(QStringLiteral("title"), this);
        files_ = new QLabel(this);
        files_->setObjectName(QStringLiteral("files"));
        // File names are shown literally, even when they contain something that looks like markup.
        files_->setTextFormat(Qt::PlainText);
        files_->setWordWrap(true);
        files_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        makeSecondary(files_);
        attach_ =
            new QPushButton(QCoreApplication::translate("RecordSheet", "Attach document…"), this);
        attach_->setObjectName(QStringLiteral("attachDocument"));
        // In a dialog a push button is auto-default unless told otherwise, and Return in a field
        // could then open the attachment step.
        attach_->setAutoDefault(false);
        statement_ = new QLabel(this);
        statement_->setObjectName(QStringLiteral("fromStatement"));
        statement_->setTextFormat(Qt::PlainText);
        statement_->setWordWrap(true);
        makeSecondary(statement_);
        category_ = new QComboBox(this);
        category_->setObjectName(QStringLiteral("category"));
        year_ = new QComboBox(this);
        year_->setObjectName(QStringLiteral("year"));
        year_->setMaxVisibleItems(12);

        treatment_ = new QWidget(this);
        treatment_->setObjectName(QStringLiteral("treatment"));
        treatment_->setAccessibleName(QCoreApplication::translate("RecordSheet", "Treatment"));
        auto* segments = new QHBoxLayout(treatment_);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(4);
        treatment_->setStyleSheet(segmentStyle());
        modes_ = new QButtonGroup(this);
        modes_->setExclusive(true);
        // Each segment's id is its treatment's place in the vocabulary.
        for (std::size_t i = 0; i < all<Mode>().size(); ++i) {
            const Mode mode = all<Mode>()[i];
            auto* segment = new QToolButton(treatment_);
            segment->setObjectName(QStringLiteral("mode-") + qs(token(mode)));
            segment->setText(said(shown(mode)));
            segment->setCheckable(true);
            segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // Matches the height of the category picker, so the segments line up with the other
            // fields.
            segment->setMinimumHeight(category_->sizeHint().height());
            // The id set here is read back in two places: the toggle handler turns it into a mode,
            // and `refresh` finds the button by it. All three must use the order of `all<Mode>()`.
            modes_->addButton(segment, int(i));
            segments->addWidget(segment);
        }
        amount_ = lineEdit(QStringLiteral("amount"), this);
        amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        posted_ = dayPicker(QStringLiteral("posted"), this);
        amountProblem_ = problemLabel(QStringLiteral("amountProblem"), this);
        postedProblem_ = problemLabel(QStringLiteral("postedProblem"), this);
        note_ = new QPlainTextEdit(this);
        note_->setObjectName(QStringLiteral("note"));

        form->addRow(label(QCoreApplication::translate("RecordSheet", "Title"), title_, this),
                     title_);
        // In the field column, under the title it belongs to.
        form->addRow(QString(), files_);
        form->addRow(QString(), statement_);
        form->addRow(QString(), attach_);
        form->addRow(label(QCoreApplication::translate("RecordSheet", "Category"), category_, this),
                     category_);
        form->addRow(label(QCoreApplication::translate("RecordSheet", "Year"), year_, this), year_);
        form->addRow(
            label(QCoreApplication::translate("RecordSheet", "Treatment"), treatment_, this),
            treatment_);
        form->addRow(
            label(QCoreApplication::translate("RecordSheet", "Amount (USD)"), amount_, this),
            amount_);
        // In the field column, under the field whose text does not read.
        form->addRow(QString(), amountProblem_);
        form->addRow(
            label(QCoreApplication::translate("RecordSheet", "Transaction date"), posted_, this),
            posted_);
        form->addRow(QString(), postedProblem_);
        form->addRow(
            label(QCoreApplication::translate("RecordSheet", "Notes (included in exports)"), note_,
                  this),
            note_);
        // Top alignment keeps a label beside the first line of a tall field such as the notes.
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

        fields::bindLine(title_, [this](const std::string& text) { desk_.setRecordTitle(text); });
        fields::bindLine(amount_, [this](const std::string& text) { desk_.setAmount(text); });
        // An amount that does not read is said as the user leaves the field;
        // an empty one only on Save.
        connect(amount_, &QLineEdit::editingFinished, this, [this] {
            // The check reads the desk's text, not the widget's, so it relies on the binding above
            // having passed the edit on. The parsed amount is only tested for success here; an
            // empty text clears the message.
            const std::string& typed = desk_.records().amount;
            const AmountMarks marks = marksOf(userLocale());
            say(amountProblem_, typed.empty() || parseAmount(typed, marks)
                                    ? QString()
                                    : QString::fromStdString(amountHint(marks)));
        });
        // `textEdited` fires for the user's typing but not for `setText`, so a refresh that fills
        // the field doesn't take the message away.
        connect(amount_, &QLineEdit::textEdited, this, [this] { say(amountProblem_, QString()); });
        connect(posted_, &DayPicker::checked, this,
                [this](const QString& problem) { say(postedProblem_, problem); });
        fields::bindNote(note_, [this](const std::string& text) { desk_.setRecordNote(text); });
        connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // A combo box reports -1 when it has no current item, for example when it is emptied;
            // that must not reach the desk as a choice.
            if (index >= 0) {
                desk_.setRecordCategory(fields::termAt<Category>(category_, index));
            }
        });
        connect(year_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                // The year comes from the item's data, so the item's text need not be a number.
                desk_.setRecordYear(year_->itemData(index).toLongLong());
            }
        });
        // Any way of checking a segment reaches the desk; refresh blocks it.
        connect(modes_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on && id >= 0 && std::size_t(id) < all<Mode>().size()) {
                desk_.setRecordMode(all<Mode>()[std::size_t(id)]);
            }
        });
        connect(posted_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            // The picked day keeps the stored time of day, or takes the
            // current one while nothing is stored.
            const Instant base =
                desk_.records().rec.posted ? *desk_.records().rec.posted : dates::now();
            // With 14:30 on 3 March stored, picking 9 March gives 14:30 on 9 March. When no moment
            // comes back for that day, the desk keeps what it had.
            if (const auto moved = dates::onDay(base, day.year(), day.month(), day.day())) {
                desk_.setRecordPosted(*moved);
            }
        });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        // The id is read at the click, not when the sheet is built, so it is that of the draft
        // then being edited.
        connect(attach_, &QPushButton::clicked, this,
                [this] { desk_.attachDocument(desk_.records().rec.id); });
        // The sheet follows the notes field as it grows.
        connect(note_->document(), &QTextDocument::contentsChanged, this, [this] { fit(); });
        // Tab leaves the notes for the buttons; Return still starts a new line.
        note_->setTabChangesFocus(true);
        // The list follows the form from top to bottom, with the segments in the order they were
        // added to the group. A new field needs a place here as well as a row in the form.
        std::vector<QWidget*> fields{title_, attach_, category_, year_};
        for (QAbstractButton* segment : modes_->buttons()) {
            fields.push_back(segment);
        }
        fields.insert(fields.end(), {amount_, posted_, note_});
        ordered(std::move(fields));
    }

    void showEvent(QShowEvent* event) override {
        SheetDialog::showEvent(event);
        fit();
    }

    void refresh() override {
        // The number of imported files shapes the sheet. With three files the title, treatment,
        // amount and date rows are hidden and the names are listed; with none or one, the title is
        // shown and the treatment depends on the year.
        const std::size_t n = desk_.records().inputs.size();
        titled(
            desk_.state().editing
                ? QCoreApplication::translate("RecordSheet", "Edit entry")
                : QCoreApplication::translate("RecordSheet", "Save to %1").arg(businessName(desk_)),
            n >= 2 ? QCoreApplication::translate("RecordSheet",
                                                 "Each file keeps its name as its title.")
                   : QCoreApplication::translate(
                         "RecordSheet", "Choose Permanent for records that belong in every tax "
                                        "year."));
        fields::setLine(title_, desk_.records().rec.title);
        // Several files each take their own name as title, so a single title field would have
        // nothing to apply to.
        form->setRowVisible(title_, n <= 1);

        QStringList names;
        for (const auto& path : desk_.records().inputs) {
            names << QString::fromStdString(path.filename().string());
        }
        // An edited entry shows the document it has.
        if (n == 0 && desk_.state().editing && !desk_.records().rec.filename.empty()) {
            names << qs(desk_.records().rec.filename);
        }
        const QString list = names.join(QStringLiteral(", "));
        // Setting the text only when it differs spares a needless new layout of the label on each
        // refresh.
        if (files_->text() != list) {
            files_->setText(list);
            files_->setToolTip(list);
        }
        // At most three lines; the tooltip holds the whole list.
        files_->setMaximumHeight(3 * files_->fontMetrics().lineSpacing());
        form->setRowVisible(files_, !names.isEmpty());
        refreshProof();

        fields::setTerms(category_, desk_.records().rec.category);
        fields::setYears(year_, fields::pickerYears(nowYear()), desk_.records().rec.year);

        // A permanent entry shows no treatment, and through `money` below no amount or date
        // either. The draft's mode is only hidden, not changed, so it shows again if another year
        // is chosen.
        const bool treatment = n <= 1 && desk_.records().rec.year != permanentYear;
        form->setRowVisible(treatment_, treatment);
        {
            // Checking the button would otherwise fire `idToggled` and write the mode back to the
            // desk in the middle of a refresh. Only the group is blocked; the buttons still
            // repaint and uncheck one another.
            const QSignalBlocker block(modes_);
            const auto modes = all<Mode>();
            const auto at = std::find(modes.begin(), modes.end(), desk_.records().rec.mode);
            // The draft's mode must be one of `all<Mode>()`: a position past the end has no
            // button, and the pointer used here would be null.
            modes_->button(int(at - modes.begin()))->setChecked(true);
        }
        const bool money = treatment && desk_.records().rec.mode != Mode::record;
        fields::setLine(amount_, desk_.records().amount);
        form->setRowVisible(amount_, money);
        // A problem's row needs both its field and a text. The text stays in the label while the
        // row is hidden, so it comes back with the field.
        form->setRowVisible(amountProblem_, money && !amountProblem_->text().isEmpty());
        fields::setDay(posted_, desk_.records().rec.posted);
        form->setRowVisible(posted_, money);
        form->setRowVisible(postedProblem_, money && !postedProblem_->text().isEmpty());
        fields::setNote(note_, desk_.records().rec.note);
    }

private:
    // The kept statement the entry came from, and "Attach document…" for a
    // stored entry that has no document yet.
    void refreshProof() {
        const Record& draft = desk_.records().rec;
        const Firm* business = desk_.current();
        // Null when the draft names no statement, or when the current business has no record with
        // that id; the row is then hidden.
        const Record* source = draft.statement ? recordOf(business, *draft.statement) : nullptr;
        const bool named = source && !source->filename.empty();
        if (named) {
            statement_->setText(
                QCoreApplication::translate("RecordSheet", "From the statement “%1”")
                    .arg(qs(source->filename)));
        }
        form->setRowVisible(statement_, named);
        const Record* stored = desk_.state().editing ? recordOf(business, draft.id) : nullptr;
        // Both copies are asked: the stored entry must exist without a document, and the draft
        // must not have gained one meanwhile. A new entry has no stored record, so the button
        // stays away.
        form->setRowVisible(attach_, stored && stored->filename.empty() && draft.filename.empty());
        // The button stays visible but can't be pressed while the desk is busy.
        attach_->setEnabled(!desk_.busy());
    }

    // Shows `problem` under its field, or takes it away when empty.
    void say(QLabel* where, const QString& problem) {
        // An unchanged text returns early, so repeated calls, such as clearing on each keystroke,
        // don't resize the sheet.
        if (where->text() == problem) {
            return;
        }
        where->setText(problem);
        // Any label other than `amountProblem_` is taken to belong to the date field, so a third
        // problem label needs its own case here.
        QWidget* field = where == amountProblem_ ? static_cast<QWidget*>(amount_) : posted_;
        // If the field's row is hidden the text is still stored, and `refresh` shows it once the
        // field is visible. The sheet is fitted afterwards because a row may have come or gone.
        form->setRowVisible(where, !problem.isEmpty() && form->isRowVisible(field));
        fit();
    }

    // Plain pointers without ownership: the widgets made here with `new` have the sheet or a child
    // of it as parent, and Qt deletes them with it.
    QLineEdit* title_;
    QLabel* files_;
    QLabel* statement_;
    QPushButton* attach_;
    QComboBox* category_;
    QComboBox* year_;
    QWidget* treatment_;
    QButtonGroup* modes_;
    QLineEdit* amount_;
    DayPicker* posted_;
    QLabel* amountProblem_;
    QLabel* postedProblem_;
    QPlainTextEdit* note_;
};

} // namespace

// The sheet works on `desk` by reference throughout its life, so the desk must outlive it.
SheetDialog* recordSheet(Desk& desk, QWidget* window) {
    return new RecordSheet(desk, window);
}

} // namespace quillbox::ui
