/*
 * Shows what a year's packet holds and offers actions on it. The constructor builds a hidden row
 * for each category and connects the buttons, which hand their work to the desk or to the summary
 * printing functions. refresh() then takes the selected year's report from the current firm,
 * writes the counts, shows the rows that have records and decides whether export is possible. Both
 * walk the categories in the same order, so a position in rows_ stands for the same category in
 * each.
 */
#include "ui/packet_card.h"

#include "desk/desk.h"
#include "model/vocabulary.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/shown.h"
#include "ui/strings.h"
#include "ui/summary_print.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

// The export button is a member because refresh() enables and disables it; the other buttons are
// locals, owned by the card as their Qt parent.
PacketCard::PacketCard(Desk& desk, QWidget* parent)
    : Card(parent, 13)
    , desk_(desk)
    , text_(new QLabel(this))
    , export_(
          new QPushButton(QCoreApplication::translate("PacketCard", "Export tax packet…"), this)) {
    setObjectName(QStringLiteral("packetCard"));
    auto* title =
        new QLabel(QCoreApplication::translate("PacketCard", "What’s in the packet"), this);
    setScaledFont(title, 22, true);
    body()->addWidget(title);

    text_->setWordWrap(true);
    // Stops QLabel from detecting markup in the text and rendering it as rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setObjectName(QStringLiteral("packetText"));
    body()->addWidget(text_);

    for (std::size_t i = 0; i < all<Category>().size(); ++i) {
        const Category category = all<Category>()[i];
        auto* row = new QWidget(this);
        // The row's name carries the category's token and is distinct, while the label inside is
        // called "count" in each row, so a lookup by name has to go through the row.
        row->setObjectName(QStringLiteral("category-") + qs(token(category)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(said(shown(category)), row));
        layout->addStretch(1);
        auto* count = new QLabel(row);
        count->setObjectName(QStringLiteral("count"));
        layout->addWidget(count);
        // Rows start hidden and appear once refresh() finds a record for them.
        row->hide();
        body()->addWidget(row);
        // Keeps the position of the category in all<Category>(), which refresh() relies on when it
        // writes the counts.
        rows_[i] = {row, count};
    }

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    body()->addWidget(divider);

    auto* review =
        new QLabel(QCoreApplication::translate(
                       "PacketCard",
                       "Review missing statements, payroll, owner contributions, loan balances "
                       "and prior returns with your preparer. Amounts are entered manually. This "
                       "does not calculate or file a tax return."),
                   this);
    review->setWordWrap(true);
    makeSecondary(review);
    body()->addWidget(review);

    auto* buttons = new QHBoxLayout;
    auto* entries =
        new QPushButton(QCoreApplication::translate("PacketCard", "Review entries"), this);
    entries->setObjectName(QStringLiteral("reviewEntries"));
    export_->setObjectName(QStringLiteral("exportPacket"));
    makeProminent(export_);
    buttons->addWidget(entries);
    buttons->addWidget(export_);
    buttons->addStretch(1);
    body()->addLayout(buttons);
    // The summary to print or to keep as PDF, beside the packet.
    auto* summary = new QHBoxLayout;
    auto* print =
        new QPushButton(QCoreApplication::translate("PacketCard", "Print summary…"), this);
    print->setObjectName(QStringLiteral("printSummary"));
    auto* pdf =
        new QPushButton(QCoreApplication::translate("PacketCard", "Save summary as PDF…"), this);
    pdf->setObjectName(QStringLiteral("saveSummaryPdf"));
    summary->addWidget(print);
    summary->addWidget(pdf);
    summary->addStretch(1);
    body()->addLayout(summary);
    connect(print, &QPushButton::clicked, this, [this] { printSummary(desk_, window()); });
    connect(pdf, &QPushButton::clicked, this, [this] { saveSummaryPdf(desk_); });
    connect(entries, &QPushButton::clicked, this, [this] { desk_.reviewEntries(); });
    connect(export_, &QPushButton::clicked, this, [this] { desk_.openExport(false); });
}

void PacketCard::refresh() {
    const Firm* firm = desk_.current();
    // Without a current firm the card keeps what it showed before, including the state of the
    // export button.
    if (!firm) {
        return;
    }
    const QString text =
        QCoreApplication::translate(
            "PacketCard", "A summary, a spreadsheet-compatible index and copies of every active "
                          "document for %1, including permanent records. Entries and notes are "
                          "included. Archived files and other businesses stay out.")
            .arg(desk_.state().year);
    // Setting the label only on a change avoids needless layout and repaint when the year is the
    // same.
    if (text_->text() != text) {
        text_->setText(text);
    }
    const std::vector<Record> packet = firm->report(desk_.state().year);
    for (std::size_t i = 0; i < all<Category>().size(); ++i) {
        // Scans the packet once per category. Three records of one category show its row with a
        // count of 3, and a category with none has its row hidden again.
        const auto count = std::count_if(packet.begin(), packet.end(), [&](const Record& record) {
            return record.category == all<Category>()[i];
        });
        // The qualifier is needed because the local variable count hides the function of that
        // name.
        rows_[i].count->setText(ui::count(std::size_t(count)));
        rows_[i].row->setVisible(count > 0);
    }
    // An empty report leaves nothing to export, so the button is off until a refresh finds a
    // record.
    export_->setEnabled(!packet.empty());
}

} // namespace quillbox::ui
