#pragma once

#include "model/figures.h"
#include "ui/card.h"

#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

namespace quillbox::ui {

class MonthChart;

// A table of plain labels that keeps its labels from one refresh to the next:
// rows are shown, hidden and retexted in place.
class LabelTable final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabelTable)
public:
    // `right` tells which columns hold amounts (aligned to the trailing edge).
    LabelTable(std::vector<bool> right, QWidget* parent = nullptr);
    // Row 0 is the header; `bold` rows are totals.
    void set(const std::vector<QStringList>& rows, const std::vector<bool>& bold = {});
    // The text of row `row`, column `column` ("" past the end), for tests.
    QString text(int row, int column) const;
    int rows() const { return shown_; }

private:
    std::vector<bool> right_;
    QGridLayout* grid_;
    std::vector<std::vector<QLabel*>> cells_;
    int shown_ = 0;
};

// The Overview's year at a glance below the figures: "By month" (the chart,
// with the same figures as a table behind "Show as table") and "By category"
// (each category's income and expenses beside last year's, and the change).
class YearView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(YearView)
public:
    explicit YearView(QWidget* parent = nullptr);
    void refresh(const Figures& now, const Figures& before);

private:
    MonthChart* chart_;
    QPushButton* asTable_;
    LabelTable* months_;
    QLabel* undated_;
    LabelTable* categories_;
    QLabel* noCategories_;
};

} // namespace quillbox::ui
