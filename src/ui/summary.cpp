/*
 * Shows one business's figures for a chosen year in a row of three cards. The constructor builds
 * the cards once, and refresh() replaces their texts in place. No reference to the Firm is kept,
 * so the figures stay as they were until refresh() is called again.
 */
#include "ui/summary.h"

#include "model/firm.h"
#include "ui/card.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include <algorithm>

namespace quillbox::ui {

Summary::Summary(QWidget* parent)
    : QWidget(parent)
    , entries_(new Metric(this))
    , income_(new Metric(this))
    , expenses_(new Metric(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (Metric* card : {entries_, income_, expenses_}) {
        row->addWidget(card, 1, Qt::AlignVCenter);
    }
    entries_->setObjectName(QStringLiteral("metric-Entries"));
    income_->setObjectName(QStringLiteral("metric-Income"));
    expenses_->setObjectName(QStringLiteral("metric-Expenses"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Summary::refresh(const Firm& firm, std::int64_t year) {
    // Goes by the same Firm for the count and both totals; a firm without records gives a count of
    // 0.
    const auto entries =
        std::count_if(firm.records.begin(), firm.records.end(),
                      [year](const Record& record) { return Firm::counts(record, year); });
    entries_->set(QCoreApplication::translate("Summary", "Entries"), count(std::size_t(entries)));
    income_->set(QCoreApplication::translate("Summary", "Income entered"),
                 money(firm.total(Mode::income, year)));
    expenses_->set(QCoreApplication::translate("Summary", "Expenses entered"),
                   money(firm.total(Mode::expense, year)));
}

} // namespace quillbox::ui
