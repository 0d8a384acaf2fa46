#include "ui/record_sheet.h"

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
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <vector>

namespace quillbox::ui {

namespace {

class RecordSheet final : public SheetDialog {
public:
    RecordSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QStringLiteral("Cancel"), QStringLiteral("Save")) {
        setObjectName(QStringLiteral("recordSheet"));
        title_ = lineEdit(QStringLiteral("title"), this);
        files_ = new QLabel(this);
        files_->setObjectName(QStringLiteral("files"));
        files_->setTextFormat(Qt::PlainText);
        files_->setWordWrap(true);
        files_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        makeSecondary(files_);
        category_ = new QComboBox(this);
        category_->setObjectName(QStringLiteral("category"));
        year_ = new QComboBox(this);
        year_->setObjectName(QStringLiteral("year"));
        year_->setMaxVisibleItems(12);

        treatment_ = new QWidget(this);
        treatment_->setObjectName(QStringLiteral("treatment"));
        treatment_->setAccessibleName(QStringLiteral("Treatment"));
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
            segment->setText(qs(shown(mode)));
            segment->setCheckable(true);
            segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
            segment->setMinimumHeight(category_->sizeHint().height());
            modes_->addButton(segment, int(i));
            segments->addWidget(segment);
        }
        amount_ = lineEdit(QStringLiteral("amount"), this);
        amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        posted_ = dayPicker(QStringLiteral("posted"), this);
        note_ = new QPlainTextEdit(this);
        note_->setObjectName(QStringLiteral("note"));

        form->addRow(label(QStringLiteral("Title"), title_, this), title_);
        // In the field column, under the title it belongs to.
        form->addRow(QString(), files_);
        form->addRow(label(QStringLiteral("Category"), category_, this), category_);
        form->addRow(label(QStringLiteral("Year"), year_, this), year_);
        form->addRow(label(QStringLiteral("Treatment"), treatment_, this), treatment_);
        form->addRow(label(QStringLiteral("Amount (USD)"), amount_, this), amount_);
        form->addRow(label(QStringLiteral("Transaction date"), posted_, this), posted_);
        form->addRow(label(QStringLiteral("Notes (included in exports)"), note_, this), note_);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

        fields::bindLine(title_, [this](const std::string& text) { desk_.setRecordTitle(text); });
        fields::bindLine(amount_, [this](const std::string& text) { desk_.setAmount(text); });
        fields::bindNote(note_, [this](const std::string& text) { desk_.setRecordNote(text); });
        connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                desk_.setRecordCategory(fields::termAt<Category>(category_, index));
            }
        });
        connect(year_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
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
            if (const auto moved = dates::onDay(base, day.year(), day.month(), day.day())) {
                desk_.setRecordPosted(*moved);
            }
        });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        // The sheet follows the notes field as it grows.
        connect(note_->document(), &QTextDocument::contentsChanged, this, [this] { fit(); });
        // Tab leaves the notes for the buttons; Return still starts a new line.
        note_->setTabChangesFocus(true);
        std::vector<QWidget*> fields{title_, category_, year_};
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
        const std::size_t n = desk_.records().inputs.size();
        titled(desk_.state().editing ? QStringLiteral("Edit entry")
                                     : QStringLiteral("Save to ") + businessName(desk_),
               n >= 2 ? QStringLiteral("Each file keeps its name as its title.")
                      : QStringLiteral("Choose Permanent for records that belong in every tax "
                                       "year."));
        fields::setLine(title_, desk_.records().rec.title);
        form->setRowVisible(title_, n <= 1);

        QStringList names;
        for (const auto& path : desk_.records().inputs) {
            names << QString::fromStdString(path.filename().string());
        }
        const QString list = names.join(QStringLiteral(", "));
        if (files_->text() != list) {
            files_->setText(list);
            files_->setToolTip(list);
        }
        // At most three lines; the tooltip holds the whole list.
        files_->setMaximumHeight(3 * files_->fontMetrics().lineSpacing());
        form->setRowVisible(files_, n >= 1);

        fields::setTerms(category_, desk_.records().rec.category);
        fields::setYears(year_, fields::pickerYears(nowYear()), desk_.records().rec.year);

        const bool treatment = n <= 1 && desk_.records().rec.year != permanentYear;
        form->setRowVisible(treatment_, treatment);
        {
            const QSignalBlocker block(modes_);
            const auto modes = all<Mode>();
            const auto at = std::find(modes.begin(), modes.end(), desk_.records().rec.mode);
            modes_->button(int(at - modes.begin()))->setChecked(true);
        }
        const bool money = treatment && desk_.records().rec.mode != Mode::record;
        fields::setLine(amount_, desk_.records().amount);
        form->setRowVisible(amount_, money);
        fields::setDay(posted_, desk_.records().rec.posted);
        form->setRowVisible(posted_, money);
        fields::setNote(note_, desk_.records().rec.note);
    }

private:
    QLineEdit* title_;
    QLabel* files_;
    QComboBox* category_;
    QComboBox* year_;
    QWidget* treatment_;
    QButtonGroup* modes_;
    QLineEdit* amount_;
    QDateEdit* posted_;
    QPlainTextEdit* note_;
};

} // namespace

SheetDialog* recordSheet(Desk& desk, QWidget* window) {
    return new RecordSheet(desk, window);
}

} // namespace quillbox::ui
