/*
 * Lays out one year's figures on two cards: months as a chart or a table, and categories compared
 * with another year. YearView builds its widgets once, and refresh() then fills them from two
 * Figures, so it can be called again at any time without rebuilding the page. LabelTable draws
 * both tables as a grid of labels that it keeps and reuses between calls. The button that swaps
 * chart and table only changes which is visible; refresh() fills both.
 */
#include "ui/year_view.h"

#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/month_chart.h"
#include "ui/shown.h"
#include "ui/strings.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbox::ui {

namespace {

// The square of a bar's colour in the chart's legend.
class Swatch final : public QWidget {
public:
    // Takes a function and not a colour, so that each paint asks for the colour under the palette
    // of that moment and a change of theme needs no new swatch.
    Swatch(QColor (*colour)(const QPalette&), QWidget* parent)
        : QWidget(parent)
        , colour_(colour) {
        // Three quarters of the font's ascent in whole pixels: an ascent of 15 gives 45 / 4 = 11.
        // It is measured once, at construction.
        const int side = fontMetrics().ascent() * 3 / 4;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colour_(palette()));
    }

private:
    QColor (*colour_)(const QPalette&);
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setScaledFont(label, 17, true);
    return label;
}

// Puts the locale's plus sign before a gain, so that a rise stands out in a column of changes.
// Zero and negative amounts stay as money() writes them.
QString signedMoney(std::int64_t cents) {
    const QString text = money(cents);
    return cents > 0 ? shownLocale().positiveSign() + text : text;
}

} // namespace

// The flags set the number of columns as well as their alignment: one flag per column, true for
// right-aligned.
LabelTable::LabelTable(std::vector<bool> right, QWidget* parent)
    : QWidget(parent)
    , right_(std::move(right))
    , grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(18);
    grid_->setVerticalSpacing(4);
    for (int c = 0; c < int(right_.size()); ++c) {
        // The first column takes a double share of the spare width. With four columns the shares
        // are 2, 1, 1 and 1, so it gets two fifths.
        grid_->setColumnStretch(c, c == 0 ? 2 : 1);
    }
}

// Labels are created only for rows the grid has never had; after that the loop below rewrites them
// in place. The grid does not shrink: after 15 rows and then 14, the last line of labels is
// emptied and hidden, ready for the next longer table.
void LabelTable::set(const std::vector<QStringList>& rows, const std::vector<bool>& bold) {
    while (cells_.size() < rows.size()) {
        const int r = int(cells_.size());
        std::vector<QLabel*> line;
        for (int c = 0; c < int(right_.size()); ++c) {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((right_[std::size_t(c)] ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignVCenter);
            // Row 0 holds the column headings in both tables.
            if (r == 0) {
                makeSecondary(label);
            }
            grid_->addWidget(label, r, c);
            line.push_back(label);
        }
        cells_.push_back(std::move(line));
    }
    for (std::size_t r = 0; r < cells_.size(); ++r) {
        const bool shown = r < rows.size();
        // A bold list shorter than the rows is allowed; rows past its end are plain.
        const bool strong = r < bold.size() && bold[r];
        for (std::size_t c = 0; c < cells_[r].size(); ++c) {
            QLabel* label = cells_[r][c];
            // A row with fewer texts than columns leaves the remaining cells blank, and texts
            // beyond the last column are not shown.
            const QString text =
                shown && qsizetype(c) < rows[r].size() ? rows[r][qsizetype(c)] : QString();
            if (label->text() != text) {
                label->setText(text);
            }
            // The weight is set both ways, because a reused row may change its role. When an
            // undated row appears, the month table's total moves from row 13 to row 14, and row 13
            // must lose its bold.
            if (label->font().bold() != strong) {
                QFont font = label->font();
                font.setBold(strong);
                label->setFont(font);
            }
            label->setVisible(shown);
        }
    }
    // Kept apart from the size of cells_, which also counts the hidden rows of an earlier, longer
    // table.
    shown_ = int(rows.size());
}

// Gives an empty string outside the rows last set, hidden rows included.
QString LabelTable::text(int row, int column) const {
    if (row < 0 || row >= shown_ || column < 0 || column >= int(right_.size())) {
        return QString();
    }
    return cells_[std::size_t(row)][std::size_t(column)]->text();
}

YearView::YearView(QWidget* parent)
    : QWidget(parent)
    , chart_(new MonthChart(this))
    , asTable_(new QPushButton(QCoreApplication::translate("YearView", "Show as table"), this))
    , months_(new LabelTable({false, true, true, true}, this))
    , undated_(new QLabel(this))
    , categories_(new LabelTable({false, false, true, true, true}, this))
    , noCategories_(new QLabel(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    auto* byMonth = new Card(this);
    byMonth->setObjectName(QStringLiteral("byMonth"));
    auto* top = new QHBoxLayout;
    top->addWidget(heading(QCoreApplication::translate("YearView", "By month"), byMonth));
    top->addStretch(1);
    for (const auto& [colour, text] :
         {std::pair{&incomeColour, QCoreApplication::translate("YearView", "Income")},
          std::pair{&expenseColour, QCoreApplication::translate("YearView", "Expenses")}}) {
        top->addWidget(new Swatch(colour, byMonth));
        auto* legend = new QLabel(text, byMonth);
        makeSecondary(legend);
        top->addWidget(legend);
        top->addSpacing(8);
    }
    byMonth->body()->addLayout(top);
    byMonth->body()->addWidget(chart_);
    months_->setObjectName(QStringLiteral("monthTable"));
    // Starts hidden to match the unchecked button; from then on the toggle shows either the chart
    // or the table.
    months_->hide();
    byMonth->body()->addWidget(months_);
    undated_->setObjectName(QStringLiteral("undated"));
    undated_->setWordWrap(true);
    makeSecondary(undated_);
    byMonth->body()->addWidget(undated_);
    auto* toggle = new QHBoxLayout;
    asTable_->setObjectName(QStringLiteral("showAsTable"));
    asTable_->setCheckable(true);
    toggle->addWidget(asTable_);
    toggle->addStretch(1);
    byMonth->body()->addLayout(toggle);
    connect(asTable_, &QPushButton::toggled, this, [this](bool on) {
        chart_->setVisible(!on);
        months_->setVisible(on);
    });
    stack->addWidget(byMonth);

    auto* byCategory = new Card(this);
    byCategory->setObjectName(QStringLiteral("byCategory"));
    byCategory->body()->addWidget(
        heading(QCoreApplication::translate("YearView", "By category"), byCategory));
    categories_->setObjectName(QStringLiteral("categoryTable"));
    byCategory->body()->addWidget(categories_);
    noCategories_->setObjectName(QStringLiteral("noCategories"));
    noCategories_->setWordWrap(true);
    makeSecondary(noCategories_);
    byCategory->body()->addWidget(noCategories_);
    stack->addWidget(byCategory);
}

void YearView::refresh(const Figures& now, const Figures& before) {
    chart_->set(now.months);

    const QLocale locale = shownLocale();
    std::vector<QStringList> rows = {{QCoreApplication::translate("YearView", "Month"),
                                      QCoreApplication::translate("YearView", "Income"),
                                      QCoreApplication::translate("YearView", "Expenses"),
                                      QCoreApplication::translate("YearView", "Net")}};
    // The array of months counts from 0 but QLocale counts from 1, so index 0 is asked for as
    // month 1, January.
    for (int m = 0; m < 12; ++m) {
        const Flow& flow = now.months[std::size_t(m)];
        rows.push_back({locale.standaloneMonthName(m + 1), money(flow.income), money(flow.expenses),
                        money(flow.net())});
    }
    if (!now.undated.empty()) {
        rows.push_back({QCoreApplication::translate("YearView", "No date"),
                        money(now.undated.income), money(now.undated.expenses),
                        money(now.undated.net())});
    }
    rows.push_back({QCoreApplication::translate("YearView", "Total"), money(now.total.income),
                    money(now.total.expenses), money(now.total.net())});
    // Sized after the last row is in: 14 rows with headings, twelve months and total, or 15 with
    // the undated row. The total is the last row in both cases.
    std::vector<bool> bold(rows.size(), false);
    bold.back() = true;
    months_->set(rows, bold);

    // An empty text stands for "nothing undated" and also hides the label below. Both amounts go
    // into one arg() call, which fills the two places in a single pass.
    const QString undated =
        now.undated.empty()
            ? QString()
            : QCoreApplication::translate(
                  "YearView", "Entries without a date are in no month: income %1, expenses %2.")
                  .arg(money(now.undated.income), money(now.undated.expenses));
    if (undated_->text() != undated) {
        undated_->setText(undated);
    }
    undated_->setVisible(!undated.isEmpty());

    const QString year = QString::number(now.year);
    const QString last = QString::number(before.year);
    const std::vector<Change> changes = compare(now, before);
    std::vector<QStringList> lines;
    // Without changes not even the headings are added. The table is then set to no rows, which
    // clears what an earlier year left in it, and is hidden.
    if (!changes.empty()) {
        lines.push_back({QCoreApplication::translate("YearView", "Category"),
                         QCoreApplication::translate("YearView", "Treatment"), year, last,
                         QCoreApplication::translate("YearView", "Change")});
        for (const auto& row : changes) {
            lines.push_back({said(row.category.shown()), said(shown(row.mode)), money(row.cents),
                             money(row.lastYear), signedMoney(row.change())});
        }
    }
    categories_->set(lines);
    categories_->setVisible(!changes.empty());
    const QString none =
        QCoreApplication::translate("YearView", "No income or expenses in %1 or %2.")
            .arg(year, last);
    if (noCategories_->text() != none) {
        noCategories_->setText(none);
    }
    // Opposite to the table's condition above, so the card shows either the table or this
    // sentence.
    noCategories_->setVisible(changes.empty());
}

} // namespace quillbox::ui
