#include "ui/overview.h"

#include "desk/desk.h"
#include "ui/colours.h"
#include "ui/summary.h"
#include "ui/task_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbox::ui {

Overview::Overview(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , summary_(new Summary(this))
    , tasks_(new TaskPanel(desk, true, this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(summary_);
    stack->addWidget(tasks_);

    auto* backup = new QPushButton(QStringLiteral("Back up this business…"), this);
    backup->setObjectName(QStringLiteral("backupBusiness"));
    connect(backup, &QPushButton::clicked, this, [this] { desk_.openExport(true); });
    auto* row = new QHBoxLayout;
    row->addWidget(backup);
    row->addStretch(1);
    stack->addLayout(row);

    auto* note = new QLabel(QStringLiteral("Keep a second copy on a private, encrypted drive. "
                                           "There’s no automatic cloud backup."),
                            this);
    note->setWordWrap(true);
    makeSecondary(note);
    stack->addWidget(note);
    stack->addStretch(1);
}

void Overview::refresh() {
    if (const Firm* firm = desk_.current()) {
        summary_->refresh(*firm, desk_.state().year);
    }
    tasks_->refresh();
}

} // namespace quillbox::ui
