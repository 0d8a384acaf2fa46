/*
 * Builds the two dialogs of a bank statement import: one to say which column holds what, one to
 * choose the transactions and their categories. Neither owns the import: a control's signal calls
 * the desk, and refresh() copies the desk's statement back into the controls. select() and the
 * check boxes do that with signals blocked, or the copy would count as another change by the user.
 * Both dialogs show rows through one table model, which fetches them through callbacks, so
 * reload() must follow a change in the set of rows.
 */
#include "ui/bank_sheets.h"

#include "desk/desk.h"
#include "model/dates.h"
#include "model/text.h"
#include "model/vocabulary.h"
#include "storage/library.h"
#include "ui/colours.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace quillbox::ui {

namespace {

// A row without a posting date gets an empty cell.
QString dayText(const std::optional<Instant>& posted) {
    return posted ? longDay(*posted) : QString();
}

QString shortenedText() {
    return QCoreApplication::translate("BankSheets", "Description shortened");
}

QString rememberedText() {
    return QCoreApplication::translate("BankSheets", "Category remembered from an earlier import");
}

// What a row's note column says about it, refusal first.
QString noteText(const bank::Row& row) {
    // A row shows one note, so the order of these tests is a ranking: refusal, duplicate mark,
    // remembered category, shortened description. A row that is both marked and remembered shows
    // just the mark.
    if (!row.tx.refused.empty()) {
        return said(row.tx.refused);
    }
    // A near match is the one mark whose note names the entry it resembles, so it cannot use the
    // fixed text from markText().
    if (row.mark == bank::Mark::near) {
        return QCoreApplication::translate("BankSheets", "Possibly already entered: “%1”")
            .arg(qs(row.matched));
    }
    if (row.mark != bank::Mark::none) {
        return said(bank::markText(row.mark));
    }
    if (row.remembered) {
        return rememberedText();
    }
    return row.tx.shortened ? shortenedText() : QString();
}

// Why the checked rows and the kept statement do not fit; empty when they do.
QString roomText(const BankImport::Room& room) {
    // The counts pick the sentence. With 5 chosen and 5 fitting, the rows have room and the kept
    // file is what does not; 0 of 1 gives the singular text, 0 of 5 “None of these 5”, and 3 of 5
    // “Only 3 of these 5”. Equality must be tested first: it also catches 0 of 0, a file kept with
    // no row checked, which would otherwise read “None of these 0”.
    if (room.enough()) {
        return {};
    }
    const QString most = count(Library::maxRecords);
    if (room.fitting == room.chosen) {
        return QCoreApplication::translate("BankSheets",
                                           "The statement file does not fit: a business holds "
                                           "at most %1 entries and documents.")
            .arg(most);
    }
    if (room.fitting == 0 && room.chosen == 1) {
        return QCoreApplication::translate("BankSheets",
                                           "This transaction does not fit: a business holds at "
                                           "most %1 entries and documents.")
            .arg(most);
    }
    if (room.fitting == 0) {
        return QCoreApplication::translate("BankSheets",
                                           "None of these %1 transactions fit: a business holds "
                                           "at most %2 entries and documents.")
            .arg(count(room.chosen), most);
    }
    return QCoreApplication::translate("BankSheets",
                                       "Only %1 of these %2 transactions fit: a business holds "
                                       "at most %3 entries and documents.")
        .arg(count(room.fitting), count(room.chosen), most);
}

// The transactions of a statement as a table: an optional check column, then
// the date, the description, the amount, the category of its entry (when it
// can be picked) and what keeps a row from importing or what is known of it.
class Transactions final : public QAbstractTableModel {
public:
    using Rows = std::function<const std::vector<bank::Row>*()>;
    using Checked = std::function<const std::vector<bool>*()>;
    using Categorize = std::function<void(int, const CategoryTerm&)>;

    // An empty `check` leaves out the check column and an empty `categorize` the category column;
    // the column numbers follow from these two. The model copies no rows, so what the callbacks
    // refer to must last as long as the model is in use.
    Transactions(Rows rows, Checked checked, std::function<void(int, bool)> check, QObject* parent,
                 Categorize categorize = {})
        : QAbstractTableModel(parent)
        , rows_(std::move(rows))
        , checked_(std::move(checked))
        , check_(std::move(check))
        , categorize_(std::move(categorize)) {}

    // The column of the category picker, or -1 without one.
    int categoryColumn() const { return categorize_ ? first() + 3 : -1; }
    // With both options the columns are check 0, date 1, description 2, amount 3, category 4 and
    // note 5. With neither they are date 0, description 1, amount 2 and note 3.
    int noteColumn() const { return first() + (categorize_ ? 4 : 3); }

    // The rows live outside the model and have already changed when this runs, so there is nothing
    // to do between begin and end. A reset makes the view fetch everything again, but also drops
    // its selection and closes an open editor; checksChanged() avoids that where the rows are the
    // same.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    void checksChanged() {
        // An empty table has no first or last cell to name: the last row would be -1 and both
        // indexes invalid.
        if (rowCount() > 0) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
            // A category set for every checked row changes the rows' texts.
            if (categorize_) {
                emit dataChanged(index(0, categoryColumn()), index(rowCount() - 1, noteColumn()));
            }
        }
    }

    // A valid parent is a cell, and the cells of a table have no children. A null from the
    // callback means there is no statement, which counts as a table without rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        const auto* rows = rows_();
        return parent.isValid() || !rows ? 0 : static_cast<int>(rows->size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : noteColumn() + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        // Translated when asked, so that the headers follow the language loaded.
        if (section == categoryColumn()) {
            return QCoreApplication::translate("BankSheets", "Category");
        }
        // Column numbers are brought to one scale here, 0 to 3, whatever optional columns there
        // are. The note is always 3, since the category column may stand before it. With a check
        // column, section 0 becomes 0 - 1 = -1 and falls to the default, an empty header.
        switch (section == noteColumn() ? 3 : section - first()) {
        case 0:
            return QCoreApplication::translate("BankSheets", "Date");
        case 1:
            return QCoreApplication::translate("BankSheets", "Description");
        case 2:
            return QCoreApplication::translate("BankSheets", "Amount");
        case 3:
            return QCoreApplication::translate("BankSheets", "Note");
        default:
            return QString();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const bank::Row* row = rowAt(index);
        if (!row) {
            return Qt::NoItemFlags;
        }
        if (!row->tx.refused.empty()) {
            return Qt::ItemIsSelectable; // shown, but it cannot be checked
        }
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (check_ && index.column() == 0) {
            flags |= Qt::ItemIsUserCheckable;
        }
        // Without a picker categoryColumn() is -1, which no valid index has, so no cell becomes
        // editable.
        if (index.column() == categoryColumn()) {
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const bank::Row* row = rowAt(index);
        if (!row) {
            return {};
        }
        // The category cell must be answered in full here, for every role. Further down, column 4
        // of a table with checks would become 4 - 1 = 3 and show the note's text instead.
        if (index.column() == categoryColumn()) {
            // A refused row becomes no entry, so it has no category.
            if (!row->tx.refused.empty()) {
                return {};
            }
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
                return said(row->category.shown());
            }
            // The edit role carries the token rather than the shown name, because CategoryPicker
            // builds its selection from a token and setData() turns one back into a term.
            if (role == Qt::EditRole) {
                return qs(row->category.token());
            }
            return {};
        }
        const int column = index.column() == noteColumn() ? 3 : index.column() - first();
        if (role == Qt::CheckStateRole && check_ && index.column() == 0) {
            const auto* checked = checked_();
            // The checks are a list apart from the rows. When it is absent or shorter than the
            // rows, the row counts as unchecked and nothing is read past the end.
            const bool on = checked && static_cast<std::size_t>(index.row()) < checked->size() &&
                            (*checked)[static_cast<std::size_t>(index.row())];
            return on ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::TextAlignmentRole && column == 2) {
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The tool tip repeats the cell's text, which makes a description or note that the column
        // cuts short readable in full.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
            return {};
        }
        switch (column) {
        case 0:
            return dayText(row->tx.posted);
        case 1:
            return qs(row->tx.title);
        // bank::zeroAmount is not in this list, so a row refused with that reason still shows its
        // amount.
        case 2:
            // A row refused for its amount has none to show.
            return row->tx.refused == bank::noAmount || row->tx.refused == bank::longAmount ||
                           row->tx.refused == bank::badAmount || row->tx.refused == bank::widerRow
                       ? QString()
                       : money(row->tx.cents);
        case 3:
            return noteText(*row);
        default:
            return {};
        }
    }

    // Stores nothing itself: a category goes to categorize_, a check to check_, and the view is
    // then told which cells to fetch again. A refused row takes neither, and false tells the view
    // that nothing was changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const bank::Row* row = rowAt(index);
        if (role == Qt::EditRole && row && index.column() == categoryColumn() &&
            row->tx.refused.empty()) {
            categorize_(index.row(), CategoryTerm::fromToken(str(value.toString())));
            // The range runs on to the note, because noteText() looks at whether the category was
            // remembered, which a choice by hand may change.
            emit dataChanged(index, this->index(index.row(), noteColumn()));
            return true;
        }
        if (role != Qt::CheckStateRole || !check_ || index.column() != 0 || !row ||
            !row->tx.refused.empty()) {
            return false;
        }
        // The value has to be a Qt::CheckState. Qt::Checked is 2, so a plain `true`, which
        // converts to 1, would uncheck the row.
        check_(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    // The check column, where there is one, pushes the date and all after it one to the right.
    int first() const { return check_ ? 1 : 0; }
    // Gives null for an invalid index, for no statement, and for a row past the end, as can happen
    // when the rows have shrunk and reload() has not yet run. The pointer leads into the
    // callback's vector, so don't use it after a call that may change the rows.
    const bank::Row* rowAt(const QModelIndex& index) const {
        const auto* rows = rows_();
        if (!index.isValid() || !rows || index.row() < 0 ||
            static_cast<std::size_t>(index.row()) >= rows->size()) {
            return nullptr;
        }
        return &(*rows)[static_cast<std::size_t>(index.row())];
    }

    Rows rows_;
    Checked checked_;
    std::function<void(int, bool)> check_;
    Categorize categorize_;
};

// The category column's picker: every category, the row's selected; the
// choice is the row's as soon as it is made.
class CategoryPicker final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // The box is left empty here; the view calls setEditorData() next, which fills it and
        // selects the row's category.
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("rowCategory"));
        box->setAccessibleName(QCoreApplication::translate("BankSheets", "Category"));
        // `activated` comes from the user's choice and not from code that fills the box.
        // commitData() then makes the view call setModelData(), which passes the choice through
        // the model's setData() to the desk.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor() is const, so the captured `this` points to a const object, while
            // emitting the signal needs one that is not.
            auto* self = const_cast<CategoryPicker*>(this);
            emit self->commitData(box);
        });
        return box;
    }
    // Runs when the editor opens and again when the cell is announced as changed, so an open
    // picker follows a category set for all checked rows.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        const QSignalBlocker block(box);
        fields::setTerms(box, CategoryTerm::fromToken(str(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // At -1 nothing is selected, and the missing item data would reach the model as an empty
        // token.
        if (box->currentIndex() >= 0) {
            model->setData(index, box->itemData(box->currentIndex()), Qt::EditRole);
        }
    }
};

// Wide enough for the marks and the shorter reasons; the longest elides.
int noteWidth(const QTableView* view) {
    int widest = 0;
    // The texts are measured translated and in the view's own font, so the width follows the
    // language. The note about a near match is left out, as it contains an entry's title and has
    // no fixed length.
    for (const std::string_view text :
         {bank::markText(bank::Mark::already), bank::longAmount, bank::zeroAmount, bank::noDate}) {
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(said(text)));
    }
    widest = std::max(widest, view->fontMetrics().horizontalAdvance(shortenedText()));
    widest = std::max(widest, view->fontMetrics().horizontalAdvance(rememberedText()));
    // If the widest text takes 180 pixels, the column gets 196.
    return widest + 16;
}

// Gives both sheets the same look: whole rows, selected one at a time, with one line of text each.
// A view does not take ownership of its model, so `model` needs a parent of its own; the two
// callers pass the sheet.
QTableView* table(QAbstractItemModel* model, const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setHighlightSections(false);
    // The row height comes from the font alone, which lets the sheets set the table's minimum
    // height as a number of rows.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    return view;
}

// The buddy ties the label to its control: a mnemonic in the label moves the focus there, and
// assistive tools can relate the two.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setBuddy(buddy);
    return made;
}

QComboBox* picker(const QString& name, QWidget* parent) {
    auto* made = new QComboBox(parent);
    made->setObjectName(name);
    return made;
}

// Selects the item whose data is `value` without signalling.
void select(QComboBox* picker, int value) {
    // findData() gives -1 for a value that has no item, and setting that clears the selection.
    // This happens to the amount picker, which has no “None”, when the mapping's amount is -1.
    const int at = picker->findData(value);
    if (at != picker->currentIndex()) {
        // Without the block, refresh() would set off currentIndexChanged, whose slot hands the
        // desk a mapping again.
        const QSignalBlocker block(picker);
        picker->setCurrentIndex(at);
    }
}

// Matches the file's columns to the fields of bank::Mapping. A change by the user edits a copy of
// the desk's mapping and hands it to mapStatement(); refresh() brings the controls and the preview
// in line with the mapping the desk holds.
class ColumnsSheet final : public SheetDialog {
public:
    ColumnsSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 720, true, QCoreApplication::translate("BankSheets", "Cancel"),
                      QCoreApplication::translate("BankSheets", "Continue")) {
        setObjectName(QStringLiteral("bankColumnsSheet"));
        date_ = picker(QStringLiteral("dateColumn"), this);
        description_ = picker(QStringLiteral("descriptionColumn"), this);
        amounts_ = picker(QStringLiteral("amountKind"), this);
        // The item data, 0 for one column and 1 for two, is what the slot and refresh() go by, not
        // the translated text.
        amounts_->addItem(QCoreApplication::translate("BankSheets", "One column, minus for debits"),
                          0);
        amounts_->addItem(QCoreApplication::translate("BankSheets", "A debit and a credit column"),
                          1);
        amount_ = picker(QStringLiteral("amountColumn"), this);
        debit_ = picker(QStringLiteral("debitColumn"), this);
        credit_ = picker(QStringLiteral("creditColumn"), this);
        memo_ = picker(QStringLiteral("memoColumn"), this);
        order_ = picker(QStringLiteral("dateOrder"), this);
        order_->addItem(QCoreApplication::translate("BankSheets", "Day-month-year"),
                        static_cast<int>(bank::DateOrder::dmy));
        order_->addItem(QCoreApplication::translate("BankSheets", "Month-day-year"),
                        static_cast<int>(bank::DateOrder::mdy));
        order_->addItem(QCoreApplication::translate("BankSheets", "Year-month-day"),
                        static_cast<int>(bank::DateOrder::ymd));
        decimal_ = picker(QStringLiteral("decimalMark"), this);
        // The item data is the mark's character code, so it can be cast straight to the mapping's
        // char and back.
        decimal_->addItem(QCoreApplication::translate("BankSheets", "Full stop (1,234.56)"),
                          static_cast<int>('.'));
        decimal_->addItem(QCoreApplication::translate("BankSheets", "Comma (1.234,56)"),
                          static_cast<int>(','));
        header_ = new QCheckBox(
            QCoreApplication::translate("BankSheets", "The first row names the columns"), this);
        header_->setObjectName(QStringLiteral("headerRow"));

        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Date"), date_, this),
                     date_);
        form->addRow(
            buddyLabel(QCoreApplication::translate("BankSheets", "Date order"), order_, this),
            order_);
        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Description"),
                                description_, this),
                     description_);
        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Memo"), memo_, this),
                     memo_);
        form->addRow(
            buddyLabel(QCoreApplication::translate("BankSheets", "Amounts"), amounts_, this),
            amounts_);
        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Amount"), amount_, this),
                     amount_);
        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Debit"), debit_, this),
                     debit_);
        form->addRow(buddyLabel(QCoreApplication::translate("BankSheets", "Credit"), credit_, this),
                     credit_);
        form->addRow(
            buddyLabel(QCoreApplication::translate("BankSheets", "Decimal mark"), decimal_, this),
            decimal_);
        form->addRow(QString(), header_);

        // With neither checks nor categories the preview has four columns: date 0, description 1,
        // amount 2 and note 3. It shows sample_, which this sheet reads from the cells itself, not
        // the desk's rows.
        model_ = new Transactions([this] { return &sample_; }, {}, {}, this);
        view_ = table(model_, QStringLiteral("columnsPreview"), this);
        // Nothing in the preview can be changed, so the keyboard focus passes it by.
        view_->setFocusPolicy(Qt::NoFocus);
        view_->setMinimumHeight(view_->verticalHeader()->defaultSectionSize() * 7);
        stack_->insertWidget(2, view_);

        // The one way by which the pickers and the header box change the mapping. The lambda holds
        // just `this`, so the slots can keep copies of it after the constructor has ended.
        auto edit = [this](const std::function<void(bank::Mapping&)>& change) {
            if (!desk_.bank().statement) {
                return;
            }
            // `change` works on a copy, and the desk gets the finished mapping in one call, even
            // when several fields change together.
            bank::Mapping mapping = desk_.bank().statement->mapping;
            change(mapping);
            desk_.mapStatement(mapping);
        };
        auto bindColumn = [&](QComboBox* box, int bank::Mapping::*field) {
            // One slot serves six pickers, told apart by a pointer to the mapping's member.
            // bindColumn captures by reference, which is fine as it runs only in this constructor,
            // but the slot runs later and must copy what it uses.
            connect(box, &QComboBox::currentIndexChanged, this, [box, field, edit](int) {
                edit([&](bank::Mapping& m) { m.*field = box->currentData().toInt(); });
            });
        };
        bindColumn(date_, &bank::Mapping::date);
        bindColumn(description_, &bank::Mapping::description);
        bindColumn(memo_, &bank::Mapping::memo);
        bindColumn(amount_, &bank::Mapping::amount);
        bindColumn(debit_, &bank::Mapping::debit);
        bindColumn(credit_, &bank::Mapping::credit);
        connect(amounts_, &QComboBox::currentIndexChanged, this, [this, edit](int) {
            const bool split = amounts_->currentData().toInt() == 1;
            edit([&](bank::Mapping& m) {
                const auto width = static_cast<int>(desk_.bank().statement->cells.columns());
                // A switch of kind carries over the columns already picked. With amount 2 in a
                // file of five columns, splitting gives debit 2 and credit 3; in a file of three
                // columns there is no next one, so credit becomes -1. Going back takes the debit
                // column, or the credit column when no debit was set.
                if (split && m.amount >= 0) {
                    m.debit = m.amount;
                    m.credit = m.amount + 1 < width ? m.amount + 1 : -1;
                    m.amount = -1;
                } else if (!split && m.amount < 0) {
                    m.amount = m.debit >= 0 ? m.debit : m.credit;
                    m.debit = m.credit = -1;
                }
                // The single amount has no “None” to fall back on, so when neither debit nor
                // credit was set it starts at the first column.
                if (!split && m.amount < 0) {
                    m.amount = 0;
                }
            });
        });
        connect(order_, &QComboBox::currentIndexChanged, this, [this, edit](int) {
            edit([&](bank::Mapping& m) {
                m.order = static_cast<bank::DateOrder>(order_->currentData().toInt());
            });
        });
        connect(decimal_, &QComboBox::currentIndexChanged, this, [this, edit](int) {
            edit([&](bank::Mapping& m) {
                m.decimal = static_cast<char>(decimal_->currentData().toInt());
            });
        });
        ordered({date_, order_, description_, memo_, amounts_, amount_, debit_, credit_, decimal_,
                 header_});
        connect(header_, &QCheckBox::toggled, this,
                [edit](bool on) { edit([&](bank::Mapping& m) { m.header = on; }); });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
    }

    void refresh() override {
        if (!desk_.bank().statement) {
            return;
        }
        const BankImport& s = *desk_.bank().statement;
        titled(QCoreApplication::translate("BankSheets", "Bank statement columns"),
               QCoreApplication::translate(
                   "BankSheets", "Check which column holds what in “%1”. The first transactions "
                                 "show how it will be read.")
                   .arg(qs(text::toValidUtf8(s.file.filename().native()))));
        const bank::Mapping& m = s.mapping;
        if (columnsFor_ != &s.cells || header_->isChecked() != m.header || names_.isEmpty()) {
            fillColumns(s, m.header);
        }
        // select() searches the pickers' items, so the lists must be filled by now. fillColumns()
        // leaves a refilled picker on its first item, and these calls put it back on the mapped
        // column.
        select(date_, m.date);
        select(description_, m.description);
        select(memo_, m.memo);
        select(amount_, m.amount);
        select(debit_, m.debit);
        select(credit_, m.credit);
        // The mapping has no field for the kind of amounts; it is inferred from the columns set.
        // An amount of 2 shows as one column, an amount of -1 with debit 2 as two.
        select(amounts_, m.amount >= 0 || m.debit < 0 ? 0 : 1);
        select(order_, static_cast<int>(m.order));
        select(decimal_, static_cast<int>(m.decimal));
        if (header_->isChecked() != m.header) {
            const QSignalBlocker block(header_);
            header_->setChecked(m.header);
        }
        const bool split = amounts_->currentData().toInt() == 1;
        form->setRowVisible(amount_, !split);
        form->setRowVisible(debit_, split);
        form->setRowVisible(credit_, split);

        // The live preview: the first rows read with the columns as they stand.
        if (!(m == shownMapping_) || columnsFor_ != &s.cells || sample_.empty()) {
            shownMapping_ = m;
            sample_.clear();
            for (auto& tx : bank::read(s.cells, m, 8)) {
                bank::Row row;
                // Just the transaction is filled in and the row's other fields keep their
                // defaults, as the preview looks for no duplicates or remembered categories.
                row.tx = std::move(tx);
                sample_.push_back(std::move(row));
            }
            model_->reload();
            // The widths are set after reload(), because resizeColumnToContents() measures what
            // the model now holds. The description takes the space the others leave.
            view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
            view_->resizeColumnToContents(0);
            view_->resizeColumnToContents(2);
        }
        // A date column and one source of amounts are the least that will do; description and memo
        // may stay at -1. Date 0 with credit 3 and no debit is enough, while a date alone is not.
        confirm()->setEnabled(m.date >= 0 && (m.amount >= 0 || m.debit >= 0 || m.credit >= 0));
    }

private:
    // Builds the names under which the pickers offer the columns. If the first row names the
    // columns and its cell reads “Rent”, the name is “Rent”; if it does not, the name is “Column 1
    // (Rent)”, with at most 24 characters of the cell. An empty cell gives “Column 1” either way.
    void fillColumns(const BankImport& s, bool named) {
        columnsFor_ = &s.cells;
        names_.clear();
        const std::size_t width = s.cells.columns();
        for (std::size_t c = 0; c < width; ++c) {
            const auto& first = s.cells.rows.empty() ? std::vector<std::string>() : s.cells.rows[0];
            // The first row may have fewer cells than the table has columns; a missing cell counts
            // as empty. simplified() turns line breaks and runs of spaces into single spaces, so
            // that the name fits on one line.
            const QString cell = c < first.size() ? qs(first[c]).simplified() : QString();
            names_ << (named && !cell.isEmpty()
                           ? cell
                           : QCoreApplication::translate("BankSheets", "Column %1").arg(c + 1) +
                                 (cell.isEmpty() ? QString()
                                                 : QStringLiteral(" (%1)").arg(cell.left(24))));
        }
        for (QComboBox* box : {date_, description_, memo_, amount_, debit_, credit_}) {
            // clear() and addItem() move the current index, and without the block these moves
            // would be written into the mapping as choices.
            const QSignalBlocker block(box);
            box->clear();
            // “None” stands for -1 and is offered for the fields an import can do without. It
            // shifts the items: column 0 is then at position 1, which is why the column number is
            // kept as item data and looked up by select().
            if (box == memo_ || box == debit_ || box == credit_ || box == description_) {
                box->addItem(QCoreApplication::translate("BankSheets", "None"), -1);
            }
            for (int c = 0; c < names_.size(); ++c) {
                box->addItem(names_[c], c);
            }
        }
    }

    QComboBox* date_;
    QComboBox* description_;
    QComboBox* amounts_;
    QComboBox* amount_;
    QComboBox* debit_;
    QComboBox* credit_;
    QComboBox* memo_;
    QComboBox* order_;
    QComboBox* decimal_;
    QCheckBox* header_;
    Transactions* model_;
    QTableView* view_;
    // The preview's rows; the model's callback hands out a pointer to this vector, so a change to
    // it needs a reload().
    std::vector<bank::Row> sample_;
    bank::Mapping shownMapping_;
    // The cells that names_ was built from, compared by address and never read through.
    const bank::Table* columnsFor_ = nullptr;
    QStringList names_;
};

// Lets the user check transactions, give them categories and keep the file itself. Rows, checks
// and options stay with the desk, and the model's callbacks fetch them when asked; the sheet
// remembers just which rows its table was last reset for.
class PreviewSheet final : public SheetDialog {
public:
    PreviewSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 760, true, QCoreApplication::translate("BankSheets", "Cancel"),
                      QCoreApplication::translate("BankSheets", "Import")) {
        setObjectName(QStringLiteral("bankPreviewSheet"));
        model_ = new Transactions(
            [this]() -> const std::vector<bank::Row>* {
                // Null once the desk has no statement: the model then reports an empty table,
                // should the view still ask after the import has ended.
                return desk_.bank().statement ? &desk_.bank().statement->rows : nullptr;
            },
            [this]() -> const std::vector<bool>* {
                return desk_.bank().statement ? &desk_.bank().statement->checked : nullptr;
            },
            [this](int row, bool on) { desk_.checkTransaction(static_cast<std::size_t>(row), on); },
            this,
            [this](int row, const CategoryTerm& category) {
                desk_.setRowCategory(static_cast<std::size_t>(row), category);
            });
        view_ = table(model_, QStringLiteral("transactions"), this);
        // A view does not take ownership of a delegate, so the picker is made the view's child.
        // The column exists because the model above is given a categorize callback.
        view_->setItemDelegateForColumn(model_->categoryColumn(), new CategoryPicker(view_));
        // Besides a double click and the edit key, a click on a row that is already selected opens
        // the category picker.
        view_->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
        view_->setMinimumHeight(view_->verticalHeader()->defaultSectionSize() * 12);
        stack_->insertWidget(1, view_);

        auto* all = new QPushButton(QCoreApplication::translate("BankSheets", "Check all"), this);
        all->setObjectName(QStringLiteral("checkAll"));
        // Push buttons in a dialog are auto-default: with the focus on this one, Enter would press
        // it in place of the sheet's default button.
        all->setAutoDefault(false);
        auto* none =
            new QPushButton(QCoreApplication::translate("BankSheets", "Uncheck all"), this);
        none->setObjectName(QStringLiteral("uncheckAll"));
        none->setAutoDefault(false);
        count_ = new QLabel(this);
        count_->setObjectName(QStringLiteral("chosenCount"));
        makeSecondary(count_);
        auto* row = new QHBoxLayout;
        row->addWidget(all);
        row->addWidget(none);
        row->addStretch(1);
        row->addWidget(count_);
        stack_->insertLayout(2, row);
        room_ = new QLabel(this);
        room_->setObjectName(QStringLiteral("roomNote"));
        room_->setWordWrap(true);
        stack_->insertWidget(3, room_);

        category_ = picker(QStringLiteral("bankCategory"), this);
        setAll_ = new QPushButton(QCoreApplication::translate("BankSheets", "Set for checked rows"),
                                  this);
        setAll_->setObjectName(QStringLiteral("categorizeChecked"));
        setAll_->setAutoDefault(false);
        auto* categoryRow = new QHBoxLayout;
        categoryRow->addWidget(category_, 1);
        categoryRow->addWidget(setAll_);
        keep_ = new QCheckBox(
            QCoreApplication::translate("BankSheets", "Keep the statement file as a document"),
            this);
        keep_->setObjectName(QStringLiteral("keepStatement"));
        keepNote_ = new QLabel(this);
        keepNote_->setObjectName(QStringLiteral("keepNote"));
        keepNote_->setWordWrap(true);
        makeSecondary(keepNote_);
        keptAs_ = new QLabel(this);
        keptAs_->setObjectName(QStringLiteral("keptAs"));
        keptAs_->setWordWrap(true);
        makeSecondary(keptAs_);
        form->addRow(
            buddyLabel(QCoreApplication::translate("BankSheets", "Category of checked rows"),
                       category_, this),
            categoryRow);
        form->addRow(QString(), keep_);
        form->addRow(QString(), keepNote_);
        form->addRow(QString(), keptAs_);

        ordered({view_, all, none, category_, setAll_, keep_});
        connect(all, &QPushButton::clicked, this, [this] { desk_.checkAllTransactions(true); });
        connect(none, &QPushButton::clicked, this, [this] { desk_.checkAllTransactions(false); });
        // Picking a category and applying it to the checked rows are two separate calls to the
        // desk, this one and the button's below. An index of -1 is no choice and has no term to
        // read.
        connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0) {
                desk_.setStatementCategory(fields::termAt<Category>(category_, index));
            }
        });
        connect(setAll_, &QPushButton::clicked, this, [this] {
            if (category_->currentIndex() >= 0) {
                desk_.categorizeChecked(
                    fields::termAt<Category>(category_, category_->currentIndex()));
            }
        });
        connect(keep_, &QCheckBox::toggled, this, [this](bool on) { desk_.setStatementKeep(on); });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
    }

    void refresh() override {
        if (!desk_.bank().statement) {
            return;
        }
        const BankImport& s = *desk_.bank().statement;
        titled(QCoreApplication::translate("BankSheets", "Import bank statement"),
               QCoreApplication::translate(
                   "BankSheets", "Checked transactions become income and expense entries. "
                                 "Duplicates and rows that cannot be entries start unchecked."));
        // Other rows or another number of them need a full reset. For a changed check or category
        // checksChanged() is enough, and it leaves the selection and an open picker alone.
        if (shownRows_ != &s.rows || shownCount_ != s.rows.size()) {
            shownRows_ = &s.rows;
            shownCount_ = s.rows.size();
            model_->reload();
            // The columns here are check 0, date 1, description 2, amount 3, category 4 and note
            // 5. The description takes the space the others leave.
            view_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
            view_->resizeColumnToContents(0);
            view_->resizeColumnToContents(1);
            // The amount's width comes from a sample text, not from the rows, so it is the same
            // for each statement: room for a minus sign, six digits with their separator, and two
            // decimals.
            view_->setColumnWidth(
                3, view_->fontMetrics().horizontalAdvance(QStringLiteral("−000,000.00")));
            view_->resizeColumnToContents(model_->categoryColumn());
            // The width is not taken from the contents, because a note can quote another entry's
            // title and would then crowd out the description.
            view_->setColumnWidth(model_->noteColumn(), noteWidth(view_));
        } else {
            model_->checksChanged();
        }
        const std::size_t chosen = s.chosen();
        count_->setText(QCoreApplication::translate("BankSheets", "%1 of %2 will become entries")
                            .arg(chosen)
                            .arg(s.rows.size()));
        fields::setTerms(category_, s.category);
        // keepRefused is the reason why the file cannot be kept; when it is empty, nothing stands
        // in the way.
        const bool keepable = s.keepRefused.empty();
        keep_->setEnabled(keepable);
        // The box shows wish and possibility together: if the file cannot be kept it appears
        // unchecked, though s.keep is left as it was. The block stops this from reaching
        // setStatementKeep() as if the user had unchecked it.
        if (keep_->isChecked() != (s.keep && keepable)) {
            const QSignalBlocker block(keep_);
            keep_->setChecked(s.keep && keepable);
        }
        keepNote_->setText(qs(s.keepRefused));
        form->setRowVisible(keepNote_, !keepable);
        // What keeping does, said before the save: the kept document's category
        // and year are the ones the save gives it.
        const bool kept = s.keep && keepable;
        if (kept) {
            // When lastYear() has no answer, the desk's own year is named. The sentence promises
            // what the save will do, so category and year here have to change together with it.
            const std::int64_t keptYear = bank::lastYear(s.rows).value_or(desk_.state().year);
            keptAs_->setText(QCoreApplication::translate(
                                 "BankSheets", "The statement is kept as a verified document "
                                               "under “%1” for %2.")
                                 .arg(said(CategoryTerm(Category::bankStatements).shown()),
                                      QString::number(keptYear)));
        }
        form->setRowVisible(keptAs_, kept);
        // More than the business has room for is said at once, and Import
        // waits until few enough are checked: what is checked is what is saved.
        const Firm* business = desk_.current();
        // The room left depends on how many records the business already holds. Without a current
        // business there is nothing to count against, and the text stays empty.
        const QString room = business ? roomText(s.room(business->records.size())) : QString();
        room_->setText(room);
        room_->setVisible(!room.isEmpty());
        // A checked row or a kept file is enough to import, provided that everything fits. No rows
        // with the file kept enables the button; no rows without it does not, nor do five rows of
        // which three fit.
        confirm()->setEnabled((chosen > 0 || (s.keep && keepable)) && room.isEmpty());
    }

private:
    Transactions* model_;
    QTableView* view_;
    QLabel* count_;
    QLabel* room_;
    QComboBox* category_;
    QPushButton* setAll_;
    QCheckBox* keep_;
    QLabel* keepNote_;
    QLabel* keptAs_;
    // The vector and the row count the table was last reset for. The pointer is compared and never
    // read through.
    const std::vector<bank::Row>* shownRows_ = nullptr;
    std::size_t shownCount_ = 0;
};

} // namespace

// Both sheet classes are local to this file, so callers handle them through SheetDialog alone.
SheetDialog* bankColumnsSheet(Desk& desk, QWidget* window) {
    return new ColumnsSheet(desk, window);
}

SheetDialog* bankPreviewSheet(Desk& desk, QWidget* window) {
    return new PreviewSheet(desk, window);
}

} // namespace quillbox::ui
