#include "ui/summary.h"

#include "exchange/format.h"
#include "model/firm.h"
#include "ui/card.h"
#include "ui/strings.h"

#include <QHBoxLayout>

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
    entries_->set(QStringLiteral("Entries"), QString::number(firm.report(year).size()));
    income_->set(QStringLiteral("Income entered"),
                 QStringLiteral("$") + qs(usd(firm.total(Mode::income, year))));
    expenses_->set(QStringLiteral("Expenses entered"),
                   QStringLiteral("$") + qs(usd(firm.total(Mode::expense, year))));
}

} // namespace quillbox::ui
