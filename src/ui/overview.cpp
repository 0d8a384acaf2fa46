/*
 * Builds the page as one vertical stack and fills it on request. The constructor creates the child
 * widgets once and wires the backup button to the desk; refresh() then pushes new content into
 * them. The figures are computed here for the selected year and the year before, and the same two
 * results feed both the net cards and the year view, so these agree with each other.
 */
#include "ui/overview.h"

#include "desk/desk.h"
#include "model/figures.h"
#include "ui/card.h"
#include "ui/colours.h"
#include "ui/shown.h"
#include "ui/summary.h"
#include "ui/task_panel.h"
#include "ui/year_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbox::ui {

Overview::Overview(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , summary_(new Summary(this))
    , net_(new Metric(this))
    , netBefore_(new Metric(this))
    , year_(new YearView(this))
    , tasks_(new TaskPanel(desk, true, this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(summary_);
    // Net (income minus expenses) and last year's, as a second row of cards.
    auto* net = new QHBoxLayout;
    net->setContentsMargins(0, 0, 0, 0);
    // Equal stretch gives the two cards the same share of the row's width.
    for (Metric* card : {net_, netBefore_}) {
        net->addWidget(card, 1, Qt::AlignVCenter);
    }
    net_->setObjectName(QStringLiteral("metric-Net"));
    netBefore_->setObjectName(QStringLiteral("metric-NetBefore"));
    stack->addLayout(net);
    stack->addWidget(year_);
    stack->addWidget(tasks_);

    auto* backup =
        new QPushButton(QCoreApplication::translate("Overview", "Back up this business…"), this);
    backup->setObjectName(QStringLiteral("backupBusiness"));
    // The argument is true here, while the packet card's export button passes false to the same
    // call.
    connect(backup, &QPushButton::clicked, this, [this] { desk_.openExport(true); });
    auto* row = new QHBoxLayout;
    row->addWidget(backup);
    row->addStretch(1);
    stack->addLayout(row);

    auto* note = new QLabel(
        QCoreApplication::translate("Overview", "Keep a second copy on a private, encrypted drive. "
                                                "There’s no automatic cloud backup."),
        this);
    note->setWordWrap(true);
    makeSecondary(note);
    stack->addWidget(note);
    // Takes up spare height, so the widgets above stay at the top of a tall page.
    stack->addStretch(1);
}

// With no current firm the figures keep their last content, but the tasks are refreshed all the
// same.
void Overview::refresh() {
    if (const Firm* firm = desk_.current()) {
        const std::int64_t year = desk_.state().year;
        summary_->refresh(*firm, year);
        const Figures now = figures(*firm, year);
        const Figures before = figures(*firm, year - 1);
        net_->set(QCoreApplication::translate("Overview", "Net"), money(now.total.net()));
        netBefore_->set(QCoreApplication::translate("Overview", "Net in %1").arg(year - 1),
                        money(before.total.net()));
        year_->refresh(now, before);
    }
    tasks_->refresh();
}

} // namespace quillbox::ui
