#pragma once

#include "ui/listing.h"

#include <QAbstractListModel>

#include <functional>
#include <memory>
#include <vector>

namespace quillbox::ui {

// The filtered entries of the documents or archive page, one row each, in
// stored order. Holds its own snapshot of the records, so a row never points
// into a list the desk has since replaced.
class RecordModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordModel)
public:
    enum Role {
        TitleRole = Qt::UserRole, // QString
        MetaRole,                 // "category  ·  year" or "category  ·  Permanent"
        NoteRole,                 // QString, may be empty
        AmountRole,               // "Income  $125.50", empty for "Record"
        FileRole,                 // bool: the entry has a stored copy
        ArchivedRole,             // bool
        IdRole,                   // QString, the upper-case id
    };

    explicit RecordModel(QObject* parent = nullptr);

    // Shows `rows` of the listing's records. Keeps the rows (and so the
    // view's scroll position and current row) when the same entries are
    // shown again; returns true when the rows were replaced (a model reset).
    bool set(std::shared_ptr<const Listing> listing, std::vector<int> rows);
    // The words inside an entry's document that the search matched, shown
    // after its meta line; empty when the match is not inside the document.
    void setMatch(std::function<QString(const Record&)> match) { match_ = std::move(match); }

    // The entry of a row; null for an invalid index.
    const Record* record(const QModelIndex& index) const;
    // Where the entry of a row stands in the listing; -1 for an invalid index.
    int position(const QModelIndex& index) const;
    // The listing the rows point into, as last set.
    const std::shared_ptr<const Listing>& listing() const { return listing_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::shared_ptr<const Listing> listing_;
    std::vector<int> rows_;
    std::function<QString(const Record&)> match_;
};

// The texts a card shows.
QString metaText(const Record& record);
QString amountText(const Record& record);

} // namespace quillbox::ui
