/*
 * Maps rows of a Qt list model onto records of a shared listing, and builds the texts a card
 * shows. `set` takes a listing together with the positions to show in it, and chooses between a
 * full reset and a plain data change. Reads run from `data` through `record` to `position`, so one
 * bounds check guards them all. The positions mean nothing without the listing they came with, so
 * the two are always replaced together.
 */
#include "ui/record_model.h"

#include "ui/shown.h"
#include "ui/strings.h"

#include <utility>

namespace quillbox::ui {

QString metaText(const Record& record) {
    return said(record.category.shown()) + QStringLiteral("  ·  ") +
           (record.year == permanentYear ? said(permanentShown) : QString::number(record.year));
}

QString amountText(const Record& record) {
    if (record.mode == Mode::record) {
        return {};
    }
    return said(shown(record.mode)) + QStringLiteral("  ") + money(record.cents);
}

RecordModel::RecordModel(QObject* parent)
    : QAbstractListModel(parent)
    , listing_(std::make_shared<Listing>()) {}

// Positions may shift while the entries stay the same, so ids are compared, each through its own
// listing. If rows {2, 5} become {3, 6} because a record was added in front, the ids still match
// and no reset happens. `listing` must not be null, and every position in `rows` must lie inside
// it.
bool RecordModel::set(std::shared_ptr<const Listing> listing, std::vector<int> rows) {
    const auto& next = listing->records;
    const auto& held = listing_->records;
    bool sameRows = rows.size() == rows_.size();
    for (std::size_t i = 0; sameRows && i < rows.size(); ++i) {
        sameRows = next[std::size_t(rows[i])]->id == held[std::size_t(rows_[i])]->id;
    }
    if (sameRows) {
        const bool changed = listing != listing_;
        release(std::exchange(listing_, std::move(listing)));
        rows_ = std::move(rows);
        // With no rows there is no last index to name. The same listing with the same rows emits
        // nothing, so a caller whose match texts changed must repaint the view itself.
        if (changed && !rows_.empty()) {
            emit dataChanged(index(0), index(int(rows_.size()) - 1));
        }
        return false;
    }
    beginResetModel();
    release(std::exchange(listing_, std::move(listing)));
    rows_ = std::move(rows);
    endResetModel();
    return true;
}

// An index of another model could carry a row that is in range here, so the model is checked as
// well as the bounds.
int RecordModel::position(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.column() != 0 || index.row() < 0 ||
        std::size_t(index.row()) >= rows_.size()) {
        return -1;
    }
    return rows_[std::size_t(index.row())];
}

const Record* RecordModel::record(const QModelIndex& index) const {
    const int at = position(index);
    return at < 0 ? nullptr : listing_->records[std::size_t(at)].get();
}

int RecordModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    const Record* entry = record(index);
    if (!entry) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return qs(entry->title);
    case Qt::AccessibleTextRole: {
        // What the card shows, in reading order.
        QStringList parts{qs(entry->title), metaText(*entry)};
        if (!entry->note.empty()) {
            parts << qs(entry->note);
        }
        // Entries in `Mode::record` have no amount text; skipping it keeps a stray comma out of
        // what is read aloud.
        if (const QString amount = amountText(*entry); !amount.isEmpty()) {
            parts << amount;
        }
        return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
        // The words a search found inside the document, which the card shows.
        return match_ ? match_(*entry) : QString();
    case Qt::ToolTipRole:
        return entry->filename.empty() ? QVariant() : QVariant(qs(entry->filename));
    case MetaRole: {
        // The match is asked for anew on each request, so the text follows the current search
        // without being stored here.
        const QString words = match_ ? match_(*entry) : QString();
        return words.isEmpty() ? metaText(*entry)
                               : metaText(*entry) + QStringLiteral("  ·  ") + words;
    }
    case NoteRole:
        return qs(entry->note);
    case AmountRole:
        return amountText(*entry);
    case FileRole:
        return !entry->filename.empty();
    case ArchivedRole:
        return entry->archived;
    case IdRole:
        return qs(entry->id.text());
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(TitleRole, "title");
    names.insert(MetaRole, "meta");
    names.insert(NoteRole, "note");
    names.insert(AmountRole, "amount");
    names.insert(FileRole, "file");
    names.insert(ArchivedRole, "archived");
    names.insert(IdRole, "id");
    return names;
}

} // namespace quillbox::ui
