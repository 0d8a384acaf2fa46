#include "ui/integrity_sheets.h"

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/sheet_dialog.h"
#include "ui/strings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <tuple>

namespace quillbox::ui {

namespace {

using Kind = Finding::Kind;
using State = Proof::State;

constexpr int firmRole = Qt::UserRole;
constexpr int recordRole = Qt::UserRole + 1;
constexpr int kindRole = Qt::UserRole + 2;
constexpr int nameRole = Qt::UserRole + 3;

QString counted(std::size_t verified, std::size_t copies) {
    if (copies == 0) {
        return QCoreApplication::translate("IntegritySheets", "No stored copies.");
    }
    if (verified == copies) {
        return QCoreApplication::translate("IntegritySheets", "All %n copies verified.", nullptr,
                                           int(copies));
    }
    return QCoreApplication::translate("IntegritySheets", "%1 of %n copies verified.", nullptr,
                                       int(copies))
        .arg(verified);
}

QString yearText(std::int64_t year) {
    return year == permanentYear ? said(permanentShown) : QString::number(year);
}

QString problemText(const Finding& finding) {
    switch (finding.kind) {
    case Kind::missing:
        return QCoreApplication::translate("IntegritySheets", "Missing");
    case Kind::changed:
        return QCoreApplication::translate("IntegritySheets", "Changed since import");
    case Kind::unreadable:
        return QCoreApplication::translate("IntegritySheets", "Not readable: %1.")
            .arg(qs(finding.reason));
    case Kind::irregular:
        return QCoreApplication::translate("IntegritySheets", "Not a regular file");
    case Kind::unlisted:
        return QCoreApplication::translate("IntegritySheets", "Not part of any entry");
    case Kind::folder:
        return said(finding.reason);
    case Kind::unnamed:
        return QCoreApplication::translate("CheckSheet",
                                           "No business uses this folder. It was left as it is.");
    case Kind::version:
        return QCoreApplication::translate("CheckSheet", "This earlier version cannot be read: %1")
            .arg(qs(finding.reason));
    }
    return {};
}

bool replaceable(Kind kind) {
    return kind == Kind::missing || kind == Kind::changed || kind == Kind::irregular;
}

constexpr int problemRole = Qt::UserRole + 4; // the second line shows a fault

// Paints a row's first line in the text colour and its second line below it,
// in the warning colour when it names a fault, else in the secondary colour;
// a row of one line (a business) is bold.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const QFontMetrics metrics(option.font);
        return {option.rect.width(), metrics.lineSpacing() * static_cast<int>(lines.size()) +
                                         (lines.size() > 1 ? 12 : 16)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        base.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, view);
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        QFont font = option.font;
        font.setBold(lines.size() == 1);
        const QFontMetrics metrics(font);
        const int indent = lines.size() > 1 && index.data(firmRole).isValid() ? 18 : 6;
        QRect line = option.rect.adjusted(indent, lines.size() > 1 ? 6 : 8, -6, 0);
        line.setHeight(metrics.lineSpacing());
        painter->save();
        painter->setFont(font);
        for (int i = 0; i < lines.size(); ++i) {
            QColor colour = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
            if (i > 0 && !selected) {
                colour = index.data(problemRole).toBool() ? QColor(214, 92, 0)
                                                          : secondaryColour(palette);
            }
            painter->setPen(colour);
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(lines[i], Qt::ElideMiddle, line.width()));
            line.translate(0, metrics.lineSpacing());
        }
        painter->restore();
    }
};

// A list of short text rows that keeps its rows and selection while only
// their texts change; rows are rebuilt only when their identities differ.
QListWidget* rowList(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(name == QLatin1String("checkRows")
                                ? QCoreApplication::translate("IntegritySheets", "Problems")
                                : QCoreApplication::translate("IntegritySheets", "Documents"));
    list->setWordWrap(true);
    list->setUniformItemSizes(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(280);
    list->setItemDelegate(new RowDelegate(list));
    return list;
}

class CheckSheet final : public SheetDialog {
public:
    CheckSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 620, true,
                      QCoreApplication::translate("IntegritySheets", "Done"), QString()) {
        setObjectName(QStringLiteral("checkSheet"));
        list_ = rowList(QStringLiteral("checkRows"), this);
        form->addRow(list_);
        auto* buttons = new QHBoxLayout;
        replace_ = new QPushButton(
            QCoreApplication::translate("IntegritySheets", "Replace from original…"), this);
        replace_->setObjectName(QStringLiteral("replaceCopy"));
        reveal_ = new QPushButton(
            QCoreApplication::translate("IntegritySheets", "Show in file manager"), this);
        reveal_->setObjectName(QStringLiteral("showStray"));
        buttons->addWidget(replace_);
        buttons->addWidget(reveal_);
        buttons->addStretch(1);
        form->addRow(buttons);
        ordered({list_, replace_, reveal_});
        connect(list_, &QListWidget::currentRowChanged, this, [this] { enableActions(); });
        connect(list_, &QListWidget::itemActivated, this, [this] { act(); });
        connect(replace_, &QPushButton::clicked, this, [this] { act(); });
        connect(reveal_, &QPushButton::clicked, this, [this] { act(); });
    }

    void refresh() override {
        std::size_t copies = 0;
        std::size_t verified = 0;
        bool clean = true;
        for (const auto& audit : desk_.integrity().audits) {
            copies += audit.copies;
            verified += audit.verified + fixedIn(audit);
            clean = clean && std::all_of(audit.findings.begin(), audit.findings.end(),
                                         [&](const Finding& f) { return fixed(f); });
        }
        titled(QCoreApplication::translate("IntegritySheets", "Library check"),
               clean ? counted(copies, copies) : counted(verified, copies));
        rebuild();
        // Texts follow the replaced copies; the rows and the selection stay.
        int row = 0;
        for (const auto& audit : desk_.integrity().audits) {
            const Firm* firm = audit.library ? nullptr : firmOf(audit.firm);
            setText(row++, audit.library
                               ? QCoreApplication::translate(
                                     "CheckSheet", "Library folder — folders no business uses")
                               : qs(firm ? firm->name : audit.name) + QStringLiteral(" — ") +
                                     counted(audit.verified + fixedIn(audit), audit.copies));
            for (const auto& finding : audit.findings) {
                setText(row++, rowText(firm, finding), !fixed(finding));
            }
        }
        enableActions();
    }

private:
    const Firm* firmOf(const Uuid& id) const {
        const auto it = std::find_if(desk_.firms().begin(), desk_.firms().end(),
                                     [&](const Firm& f) { return f.id == id; });
        return it == desk_.firms().end() ? nullptr : &*it;
    }
    bool fixed(const Finding& finding) const {
        return replaceable(finding.kind) &&
               std::find(desk_.integrity().replaced.begin(), desk_.integrity().replaced.end(),
                         finding.record) != desk_.integrity().replaced.end();
    }
    std::size_t fixedIn(const Audit& audit) const {
        return static_cast<std::size_t>(std::count_if(audit.findings.begin(), audit.findings.end(),
                                                      [&](const Finding& f) { return fixed(f); }));
    }

    QString rowText(const Firm* firm, const Finding& finding) const {
        const QString problem = fixed(finding)
                                    ? QCoreApplication::translate("IntegritySheets", "Verified")
                                    : problemText(finding);
        if (finding.kind == Kind::unlisted || finding.kind == Kind::folder ||
            finding.kind == Kind::unnamed || finding.kind == Kind::version) {
            return qs(finding.name) + QLatin1Char('\n') + problem;
        }
        const Record* record = nullptr;
        if (firm) {
            const auto it = std::find_if(firm->records.begin(), firm->records.end(),
                                         [&](const Record& r) { return r.id == finding.record; });
            record = it == firm->records.end() ? nullptr : &*it;
        }
        const QString about = record ? qs(record->title) + QStringLiteral(" — ") +
                                           said(record->category.shown()) + QStringLiteral(", ") +
                                           yearText(record->year)
                                     : qs(finding.title.empty() ? finding.name : finding.title);
        return about + QLatin1Char('\n') + problem;
    }

    void setText(int row, const QString& text, bool problem = false) {
        QListWidgetItem* item = list_->item(row);
        if (item && item->text() != text) {
            item->setText(text);
        }
        if (item && item->data(problemRole).toBool() != problem) {
            item->setData(problemRole, problem);
        }
    }

    // Makes one row per business and per finding when the check changed.
    void rebuild() {
        std::vector<std::tuple<std::string, std::string, int>> identity;
        for (const auto& audit : desk_.integrity().audits) {
            identity.emplace_back(audit.firm.text(), std::string(), -1);
            for (const auto& finding : audit.findings) {
                identity.emplace_back(finding.record.text(), finding.name,
                                      static_cast<int>(finding.kind));
            }
        }
        if (identity == shown_) {
            return;
        }
        shown_ = std::move(identity);
        list_->clear();
        for (const auto& audit : desk_.integrity().audits) {
            auto* head = new QListWidgetItem(list_);
            QFont bold = head->font();
            bold.setBold(true);
            head->setFont(bold);
            head->setFlags(Qt::ItemIsEnabled);
            for (const auto& finding : audit.findings) {
                auto* item = new QListWidgetItem(list_);
                item->setData(firmRole, qs(audit.firm.text()));
                item->setData(recordRole, qs(finding.record.text()));
                item->setData(kindRole, static_cast<int>(finding.kind));
                item->setData(nameRole, qs(finding.name));
            }
        }
    }

    const Finding* selected(Uuid* firm) const {
        const QListWidgetItem* item = list_->currentItem();
        if (!item || !item->data(kindRole).isValid()) {
            return nullptr;
        }
        const auto firmId = Uuid::parse(str(item->data(firmRole).toString()));
        if (!firmId) {
            return nullptr;
        }
        for (const auto& audit : desk_.integrity().audits) {
            if (audit.firm != *firmId) {
                continue;
            }
            for (const auto& finding : audit.findings) {
                if (finding.name == str(item->data(nameRole).toString()) &&
                    static_cast<int>(finding.kind) == item->data(kindRole).toInt()) {
                    *firm = *firmId;
                    return &finding;
                }
            }
        }
        return nullptr;
    }

    void enableActions() {
        Uuid firm;
        const Finding* finding = selected(&firm);
        replace_->setEnabled(finding && replaceable(finding->kind) && !fixed(*finding) &&
                             !desk_.busy());
        reveal_->setEnabled(finding && finding->kind == Kind::unlisted && !desk_.busy());
    }

    void act() {
        Uuid firm;
        const Finding* finding = selected(&firm);
        if (!finding || desk_.busy()) {
            return;
        }
        if (replaceable(finding->kind) && !fixed(*finding)) {
            const Uuid record = finding->record;
            desk_.replaceCopy(firm, record);
        } else if (finding->kind == Kind::unlisted) {
            const std::string name = finding->name;
            desk_.showStray(firm, name);
        }
    }

    QListWidget* list_;
    QPushButton* replace_;
    QPushButton* reveal_;
    std::vector<std::tuple<std::string, std::string, int>> shown_;
};

QString stateText(const Proof& proof, const Proof::Item& item) {
    switch (item.state) {
    case State::verified:
        return QCoreApplication::translate("IntegritySheets", "Verified");
    case State::differs:
        return QCoreApplication::translate("IntegritySheets",
                                           "Differs: its SHA-256 is not the one listed");
    case State::missing:
        return QCoreApplication::translate("IntegritySheets", "Missing");
    case State::extra:
        return proof.kind == Proof::Kind::packet
                   ? QCoreApplication::translate("IntegritySheets",
                                                 "Extra: “Index.csv” does not list it")
                   : QCoreApplication::translate("IntegritySheets",
                                                 "Extra: “Business.json” does not list it");
    case State::unreadable:
        return QCoreApplication::translate("IntegritySheets", "Not readable: %1.")
            .arg(qs(item.reason));
    case State::refused:
        return said(item.reason);
    }
    return {};
}

// Problems first, in this order, then what verified.
constexpr std::array<State, 6> order{State::differs,    State::missing, State::refused,
                                     State::unreadable, State::extra,   State::verified};

class ProofSheet final : public SheetDialog {
public:
    ProofSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 620, true,
                      QCoreApplication::translate("IntegritySheets", "Done"), QString()) {
        setObjectName(QStringLiteral("proofSheet"));
        list_ = rowList(QStringLiteral("proofRows"), this);
        form->addRow(list_);
        ordered({list_});
    }

    void refresh() override {
        if (!desk_.integrity().proof) {
            titled(QCoreApplication::translate("IntegritySheets", "Verify an exported folder"),
                   QString());
            return;
        }
        const Proof& proof = *desk_.integrity().proof;
        std::array<std::size_t, 6> counts{};
        for (const auto& item : proof.items) {
            ++counts[static_cast<std::size_t>(item.state)];
        }
        const auto count = [&](State state) { return counts[static_cast<std::size_t>(state)]; };
        const QString kind = proof.kind == Proof::Kind::packet
                                 ? QCoreApplication::translate("IntegritySheets", "Tax packet")
                                 : QCoreApplication::translate("IntegritySheets", "Backup");
        const std::size_t problems = count(State::differs) + count(State::missing) +
                                     count(State::refused) + count(State::unreadable);
        QString summary;
        if (problems == 0) {
            const int verified = int(count(State::verified));
            summary = QCoreApplication::translate(
                          "IntegritySheets", "%1: all %n documents verified.", nullptr, verified)
                          .arg(kind);
        } else {
            summary =
                QCoreApplication::translate(
                    "IntegritySheets", "%1: %2 verified, %3 differ, %4 missing, %5 not verified.")
                    .arg(kind)
                    .arg(count(State::verified))
                    .arg(count(State::differs))
                    .arg(count(State::missing))
                    .arg(count(State::refused) + count(State::unreadable));
        }
        if (count(State::extra) > 0) {
            const int extra = int(count(State::extra));
            summary +=
                QCoreApplication::translate("IntegritySheets", " %n extra files.", nullptr, extra);
        }
        titled(qs(desk_.integrity().proved.filename().string()), summary);
        if (shownFor_ == &proof && shownSize_ == proof.items.size()) {
            return;
        }
        shownFor_ = &proof;
        shownSize_ = proof.items.size();
        list_->clear();
        for (const State state : order) {
            for (const auto& item : proof.items) {
                if (item.state != state) {
                    continue;
                }
                const QString about = item.title.empty()
                                          ? qs(item.name)
                                          : qs(item.title) + QStringLiteral(" — ") + qs(item.name);
                auto* row =
                    new QListWidgetItem(about + QLatin1Char('\n') + stateText(proof, item), list_);
                row->setData(problemRole, state != State::verified && state != State::extra);
            }
        }
    }

private:
    QListWidget* list_;
    const Proof* shownFor_ = nullptr;
    std::size_t shownSize_ = 0;
};

} // namespace

SheetDialog* makeCheckSheet(Desk& desk, QWidget* window) {
    return new CheckSheet(desk, window);
}

SheetDialog* makeProofSheet(Desk& desk, QWidget* window) {
    return new ProofSheet(desk, window);
}

} // namespace quillbox::ui
