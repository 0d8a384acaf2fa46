/*
 * Shows what the selected firm still lacks for the chosen year: clickable rows for entries and
 * tasks, a line counting the rows left out, then plain labels for category gaps. Nothing is cached
 * between refreshes except widgets: refresh() works the gaps out again, adds widgets when there
 * are too few and hides the surplus. A row knows only its position, so its click handlers rebuild
 * the same filtered list through acting() and look the gap up there before handing over to the
 * desk.
 */
#include "ui/missing_card.h"

#include "desk/desk.h"
#include "desk/missing.h"
#include "model/dates.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

namespace {

// More rows than this are summed up in one line; the Documents page lists them all.
constexpr std::size_t shownRows = 40;

// The rows that act (entries and tasks), in order, of what `firm` lacks now.
std::vector<Gap> acting(const Firm& firm, std::int64_t year) {
    std::vector<Gap> found = gaps(firm, year, dates::now());
    // Must drop the same kind that refresh() sorts into `quiet`. Both keep the order gaps() gives,
    // so position 2 here is the gap of the third row.
    std::erase_if(found, [](const Gap& gap) { return gap.kind == Gap::Kind::category; });
    return found;
}

} // namespace

MissingCard::MissingCard(Desk& desk, QWidget* parent)
    : Card(parent, 8)
    , desk_(desk)
    , empty_(new QLabel(
          QCoreApplication::translate("MissingCard", "Nothing missing that Quillbox can see."),
          this))
    , more_(new QLabel(this)) {
    setObjectName(QStringLiteral("missingCard"));
    auto* title =
        new QLabel(QCoreApplication::translate("MissingCard", "Before you send this packet"), this);
    setScaledFont(title, 17, true);
    body()->addWidget(title);
    makeSecondary(empty_);
    empty_->setObjectName(QStringLiteral("nothingMissing"));
    body()->addWidget(empty_);
    makeSecondary(more_);
    // Hidden but kept in the layout: refresh() uses its position as the anchor, with rows inserted
    // before it and category labels after it.
    more_->hide();
    body()->addWidget(more_);
}

void MissingCard::refresh() {
    const Firm* firm = desk_.current();
    if (!firm) {
        // With no firm selected the card keeps its last contents.
        return;
    }
    const std::vector<Gap> found = gaps(*firm, desk_.state().year, dates::now());
    // Both lists point into `found`, which is const and outlives them, so the pointers stay valid
    // for the whole refresh.
    std::vector<const Gap*> actions;
    std::vector<const Gap*> quiet;
    for (const auto& gap : found) {
        (gap.kind == Gap::Kind::category ? quiet : actions).push_back(&gap);
    }
    // With 43 acting gaps, 40 rows are shown and `more_` reports the other 3.
    const std::size_t shown = std::min(actions.size(), shownRows);
    const auto layout = body();
    // Rows are only ever added, so going from 5 gaps to 2 and back to 5 creates nothing new.
    while (rows_.size() < shown) {
        auto* line = new QWidget(this);
        auto* across = new QHBoxLayout(line);
        across->setContentsMargins(0, 0, 0, 0);
        auto* row = new QPushButton(line);
        row->setFlat(true);
        row->setObjectName(QStringLiteral("missingRow"));
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 0px;"));
        // Accent-coloured, as a link: the row opens what it names.
        QPalette palette = row->palette();
        palette.setColor(QPalette::ButtonText, accent());
        row->setPalette(palette);
        row->setCursor(Qt::PointingHandCursor);
        across->addWidget(row);
        auto* attach =
            new QPushButton(QCoreApplication::translate("MissingCard", "Attach document…"), line);
        attach->setObjectName(QStringLiteral("attachRow"));
        attach->setAutoDefault(false);
        // Beside the row it acts on, not at the far edge.
        across->addWidget(attach);
        across->addStretch(1);
        layout->insertWidget(layout->indexOf(more_), line);
        // Read before the push_back below, so it is this row's own position. The gap itself is not
        // captured, because a later refresh may give the row a different one.
        const std::size_t index = rows_.size();
        connect(attach, &QPushButton::clicked, this, [this, index] {
            const Firm* current = desk_.current();
            if (!current) {
                return;
            }
            // The list may have become shorter since the last refresh, hence the bounds check
            // before it is indexed.
            const std::vector<Gap> now = acting(*current, desk_.state().year);
            if (index < now.size() && now[index].attach) {
                desk_.attachDocument(now[index].id);
            }
        });
        connect(row, &QPushButton::clicked, this, [this, index] {
            const Firm* current = desk_.current();
            if (!current || index >= rows_.size()) {
                return;
            }
            const std::vector<Gap> now = acting(*current, desk_.state().year);
            if (index >= now.size()) {
                return;
            }
            const Gap& gap = now[index];
            // A document gap's id is looked up among the records, any other among the steps;
            // acting() has already removed the category kind.
            if (gap.kind == Gap::Kind::document) {
                const auto it = std::find_if(current->records.begin(), current->records.end(),
                                             [&](const Record& r) { return r.id == gap.id; });
                if (it != current->records.end()) {
                    // A copy: the edit may change the list that `it` points into.
                    desk_.editRecord(Record(*it));
                }
            } else {
                const auto it = std::find_if(current->steps.begin(), current->steps.end(),
                                             [&](const Step& s) { return s.id == gap.id; });
                if (it != current->steps.end()) {
                    desk_.editTask(Step(*it));
                }
            }
        });
        // These three vectors grow together, so one index finds a row, its attach button and the
        // line holding both.
        rows_.push_back(row);
        attaches_.push_back(attach);
        lines_.push_back(line);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < shown) {
            const QString text =
                qs(actions[i]->text) + QStringLiteral(" — ") + qs(actions[i]->note);
            if (rows_[i]->text() != text) {
                rows_[i]->setText(text);
            }
        }
        lines_[i]->setVisible(i < shown);
        const bool enabled = i < shown && !desk_.busy() && !desk_.state().modal;
        rows_[i]->setEnabled(enabled);
        // The test on `i` must come first: surplus rows have no entry in `actions`.
        attaches_[i]->setVisible(i < shown && actions[i]->attach);
        attaches_[i]->setEnabled(enabled);
        if (i < shown && actions[i]->attach) {
            // The attach buttons all carry the same label, so the description tells a screen
            // reader which gap each belongs to.
            attaches_[i]->setAccessibleDescription(qs(actions[i]->text));
        }
    }
    while (quiet_.size() < quiet.size()) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("quietCategory"));
        line->setWordWrap(true);
        // Counts on from `more_` to keep the labels in order: with two already there, the third
        // goes three places after it.
        layout->insertWidget(layout->indexOf(more_) + 1 + static_cast<int>(quiet_.size()), line);
        quiet_.push_back(line);
    }
    for (std::size_t i = 0; i < quiet_.size(); ++i) {
        if (i < quiet.size()) {
            quiet_[i]->setText(qs(quiet[i]->text));
        }
        quiet_[i]->setVisible(i < quiet.size());
    }
    more_->setVisible(actions.size() > shown);
    if (actions.size() > shown) {
        more_->setText(QCoreApplication::translate("MissingCard", "And %n more.", nullptr,
                                                   int(actions.size() - shown)));
    }
    // Tests `found`, not `actions`: category gaps alone are enough to hide this message.
    empty_->setVisible(found.empty());
}

} // namespace quillbox::ui
