#include "ui/sheets.h"

#include "desk/desk.h"
#include "model/dates.h"
#include "model/tables.h"
#include "ui/bank_sheets.h"
#include "ui/integrity_sheets.h"
#include "ui/preview.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/style.h"
#include "ui/task_model.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <vector>

namespace quillbox::ui {

namespace {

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

class FirmSheet final : public SheetDialog {
public:
    FirmSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QStringLiteral("Cancel"), QStringLiteral("Save")) {
        setObjectName(QStringLiteral("firmSheet"));
        name_ = lineEdit(QStringLiteral("firmName"), this);
        structure_ = new QComboBox(this);
        structure_->setObjectName(QStringLiteral("structure"));
        location_ = lineEdit(QStringLiteral("location"), this);
        form->addRow(label(QStringLiteral("Business name"), name_, this), name_);
        form->addRow(label(QStringLiteral("Structure"), structure_, this), structure_);
        form->addRow(label(QStringLiteral("City and state (optional)"), location_, this),
                     location_);
        fields::bindLine(name_, [this](const std::string& text) {
            desk_.firm.name = text;
            desk_.notify();
        });
        fields::bindLine(location_, [this](const std::string& text) {
            desk_.firm.location = text;
            desk_.notify();
        });
        connect(structure_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                desk_.firm.structure = str(structure_->itemText(index));
                desk_.notify();
            }
        });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        ordered({name_, structure_, location_});
    }

    void refresh() override {
        titled(desk_.editing ? QStringLiteral("Edit business") : QStringLiteral("Add a business"),
               QStringLiteral("Use a name you’ll recognize. No tax ID needed."));
        fields::setLine(name_, desk_.firm.name);
        QStringList items;
        for (const std::string_view kind : forms) {
            items << qs(kind);
        }
        fields::setChoices(structure_, items, qs(desk_.firm.structure));
        fields::setLine(location_, desk_.firm.location);
    }

private:
    QLineEdit* name_;
    QComboBox* structure_;
    QLineEdit* location_;
};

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
        for (std::size_t i = 0; i < modes.size(); ++i) {
            auto* segment = new QToolButton(treatment_);
            segment->setObjectName(QStringLiteral("mode-") + qs(modes[i]));
            segment->setText(qs(modes[i]));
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

        fields::bindLine(title_, [this](const std::string& text) {
            desk_.rec.title = text;
            desk_.notify();
        });
        fields::bindLine(amount_, [this](const std::string& text) {
            desk_.amount = text;
            desk_.notify();
        });
        fields::bindNote(note_, [this](const std::string& text) {
            desk_.rec.note = text;
            desk_.notify();
        });
        connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                desk_.rec.category = str(category_->itemText(index));
                desk_.notify();
            }
        });
        connect(year_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                desk_.rec.year = year_->itemData(index).toLongLong();
                desk_.notify();
            }
        });
        // Any way of checking a segment reaches the desk; refresh blocks it.
        connect(modes_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on && id >= 0 && std::size_t(id) < modes.size()) {
                desk_.rec.mode = std::string(modes[std::size_t(id)]);
                desk_.notify();
            }
        });
        connect(posted_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            // The picked day keeps the stored time of day, or takes the
            // current one while nothing is stored.
            const Instant base = desk_.rec.posted ? *desk_.rec.posted : dates::now();
            if (const auto moved = dates::onDay(base, day.year(), day.month(), day.day())) {
                desk_.rec.posted = *moved;
                desk_.notify();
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
        const std::size_t n = desk_.inputs.size();
        titled(desk_.editing ? QStringLiteral("Edit entry")
                             : QStringLiteral("Save to ") + businessName(desk_),
               n >= 2 ? QStringLiteral("Each file keeps its name as its title.")
                      : QStringLiteral("Choose Permanent for records that belong in every tax "
                                       "year."));
        fields::setLine(title_, desk_.rec.title);
        form->setRowVisible(title_, n <= 1);

        QStringList names;
        for (const auto& path : desk_.inputs) {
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

        QStringList items;
        for (const std::string_view category : categories) {
            items << qs(category);
        }
        fields::setChoices(category_, items, qs(desk_.rec.category));
        fields::setYears(year_, fields::pickerYears(nowYear()), desk_.rec.year);

        const bool treatment = n <= 1 && desk_.rec.year != 0;
        form->setRowVisible(treatment_, treatment);
        const auto mode = std::find(modes.begin(), modes.end(), desk_.rec.mode);
        {
            const QSignalBlocker block(modes_);
            if (mode == modes.end()) {
                modes_->setExclusive(false);
                for (QAbstractButton* button : modes_->buttons()) {
                    button->setChecked(false);
                }
                modes_->setExclusive(true);
            } else {
                modes_->button(int(mode - modes.begin()))->setChecked(true);
            }
        }
        const bool money = treatment && desk_.rec.mode != "Record";
        fields::setLine(amount_, desk_.amount);
        form->setRowVisible(amount_, money);
        fields::setDay(posted_, desk_.rec.posted);
        form->setRowVisible(posted_, money);
        fields::setNote(note_, desk_.rec.note);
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

class TaskSheet final : public SheetDialog {
public:
    TaskSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QStringLiteral("Cancel"), QStringLiteral("Save")) {
        setObjectName(QStringLiteral("taskSheet"));
        name_ = lineEdit(QStringLiteral("taskName"), this);
        hasDue_ = new QCheckBox(QStringLiteral("Set a due date"), this);
        hasDue_->setObjectName(QStringLiteral("hasDue"));
        due_ = dayPicker(QStringLiteral("due"), this);
        repeat_ = new QCheckBox(QStringLiteral("Repeat annually when completed"), this);
        repeat_->setObjectName(QStringLiteral("repeat"));
        form->addRow(label(QStringLiteral("Task name"), name_, this), name_);
        form->addRow(QString(), hasDue_);
        form->addRow(label(QStringLiteral("Due"), due_, this), due_);
        form->addRow(QString(), repeat_);

        fields::bindLine(name_, [this](const std::string& text) {
            desk_.task.title = text;
            desk_.notify();
        });
        connect(hasDue_, &QCheckBox::toggled, this, [this](bool on) {
            if (on) {
                desk_.task.due = dates::now();
            } else {
                desk_.task.due.reset();
                desk_.task.repeatYearly = false;
            }
            desk_.notify();
        });
        connect(due_, &QDateEdit::dateChanged, this, [this](const QDate& day) {
            if (!desk_.task.due) {
                return;
            }
            if (const auto moved =
                    dates::onDay(*desk_.task.due, day.year(), day.month(), day.day())) {
                desk_.task.due = *moved;
                desk_.notify();
            }
        });
        connect(repeat_, &QCheckBox::toggled, this, [this](bool on) {
            desk_.task.repeatYearly = on;
            desk_.notify();
        });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        ordered({name_, hasDue_, due_, repeat_});
    }

    void refresh() override {
        titled(QStringLiteral("Task details"),
               QStringLiteral("Use an official notice or a confirmed date."));
        fields::setLine(name_, desk_.task.title);
        const bool dated = desk_.task.due.has_value();
        if (hasDue_->isChecked() != dated) {
            const QSignalBlocker block(hasDue_);
            hasDue_->setChecked(dated);
        }
        if (dated) {
            fields::setDay(due_, desk_.task.due);
        }
        form->setRowVisible(due_, dated);
        if (repeat_->isChecked() != desk_.task.repeatYearly) {
            const QSignalBlocker block(repeat_);
            repeat_->setChecked(desk_.task.repeatYearly);
        }
        form->setRowVisible(repeat_, dated);
    }

private:
    QLineEdit* name_;
    QCheckBox* hasDue_;
    QDateEdit* due_;
    QCheckBox* repeat_;
};

class ExportSheet final : public SheetDialog {
public:
    ExportSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QStringLiteral("Cancel"),
                      QStringLiteral("Choose folder…")) {
        setObjectName(QStringLiteral("exportSheet"));
        auto* text =
            new QLabel(QStringLiteral("Exports are readable files. Choose a private folder "
                                      "outside cloud sync. No email will be sent."),
                       this);
        text->setObjectName(QStringLiteral("exportText"));
        text->setWordWrap(true);
        form->addRow(text);
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.exportFirm(); });
    }

    void refresh() override {
        const QString name = businessName(desk_);
        if (desk_.backup) {
            titled(QStringLiteral("Back up ") + name,
                   QStringLiteral("All years, tasks, notes and archived documents for this "
                                  "business will be copied."));
        } else {
            titled(QStringLiteral("Export ") + QString::number(desk_.year) +
                       QStringLiteral(" tax packet"),
                   QStringLiteral("Only active records for this year and permanent entries for ") +
                       name + QStringLiteral(" will be copied."));
        }
    }
};

class PreviewSheet final : public SheetDialog {
public:
    PreviewSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 810, false, QStringLiteral("Close"), QString()) {
        setObjectName(QStringLiteral("previewSheet"));
        preview_ = new Preview(this);
        preview_->setObjectName(QStringLiteral("preview"));
        preview_->setFixedSize(750, 560);
        form->addRow(preview_);
        ordered({preview_});
    }

    void refresh() override {
        // The stored copy's name is its id; the sheet is simply the preview.
        titled(QStringLiteral("Preview"), QString());
        if (desk_.preview != shown_) {
            shown_ = desk_.preview;
            if (shown_) {
                preview_->setFile(*shown_, desk_.previewFile);
            }
        }
        form->setRowVisible(preview_, desk_.preview.has_value());
    }

private:
    Preview* preview_;
    std::optional<Desk::Path> shown_;
};

SheetDialog* make(Sheet sheet, Desk& desk, QWidget* window) {
    switch (sheet) {
    case Sheet::firm:
        return new FirmSheet(desk, window);
    case Sheet::record:
        return new RecordSheet(desk, window);
    case Sheet::task:
        return new TaskSheet(desk, window);
    case Sheet::exporting:
        return new ExportSheet(desk, window);
    case Sheet::preview:
        return new PreviewSheet(desk, window);
    case Sheet::bankColumns:
        return bankColumnsSheet(desk, window);
    case Sheet::bankPreview:
        return bankPreviewSheet(desk, window);
    case Sheet::audit:
        return makeCheckSheet(desk, window);
    case Sheet::proof:
        return makeProofSheet(desk, window);
    }
    return nullptr;
}

} // namespace

struct Sheets::Parts {
    QPointer<QWidget> window;
    QPointer<SheetDialog> dialog;
    std::optional<Sheet> kind;
    QPointer<QMessageBox> alert;
    // Held while the sheet's alert runs: open requests wait for no dialog.
    std::optional<Desk::Hold> hold;
};

Sheets::Sheets(Desk& desk, QWidget* window)
    : QObject(window)
    , desk_(desk)
    , parts_(new Parts) {
    parts_->window = window;
}

Sheets::~Sheets() {
    if (parts_->alert) {
        parts_->alert->disconnect(this);
    }
    parts_->hold.reset();
    if (parts_->dialog) {
        delete parts_->dialog.data();
    }
    delete parts_;
}

void Sheets::refresh() {
    Parts& p = *parts_;
    if (p.dialog && p.kind != desk_.modal) {
        closeAlert();
        SheetDialog* old = p.dialog;
        p.dialog = nullptr;
        p.kind.reset();
        // Closed now, deleted later: the click that closed it may still be
        // running inside it.
        old->closeFromDesk();
        old->deleteLater();
    }
    if (!desk_.modal) {
        return;
    }
    if (!p.dialog) {
        p.dialog = make(*desk_.modal, desk_, p.window);
        p.kind = desk_.modal;
        p.dialog->refresh();
        p.dialog->fit();
        p.dialog->focusFirst();
        p.dialog->open();
    } else {
        p.dialog->refresh();
        p.dialog->fit();
    }
    refreshAlert();
}

void Sheets::closeAlert() {
    Parts& p = *parts_;
    if (p.alert) {
        QMessageBox* alert = p.alert;
        p.alert = nullptr;
        alert->disconnect(this);
        alert->done(QMessageBox::Ok);
        alert->deleteLater();
    }
    p.hold.reset();
}

void Sheets::refreshAlert() {
    Parts& p = *parts_;
    if (!desk_.issue) {
        closeAlert();
        return;
    }
    const QString text = qs(*desk_.issue);
    if (p.alert) {
        if (p.alert->text() != text) {
            p.alert->setText(text);
        }
        return;
    }
    QMessageBox* alert = makeAlert(p.dialog, text);
    alert->setObjectName(QStringLiteral("sheetAlert"));
    p.alert = alert;
    p.hold.emplace(desk_);
    // OK, Escape and the window manager all end here; the sheet stays.
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        if (parts_->alert != alert) {
            return;
        }
        parts_->alert = nullptr;
        parts_->hold.reset();
        alert->deleteLater();
        desk_.clearIssue();
    });
    alert->open();
}

QDialog* Sheets::dialog() const {
    return parts_->dialog;
}

} // namespace quillbox::ui
