#pragma once

#include "model/figures.h"

#include <QWidget>

#include <array>

namespace quillbox::ui {

// "By month": a bar of income and one of expenses for each month of the
// year, painted in the palette's colours at the font's size. A month's
// values show in a tooltip on hover and in the line above the bars for the
// month that has keyboard focus (Left and Right, Home and End move it). The
// accessible name carries the focused month's values and the description
// every month's, the same figures as the Overview's month table.
class MonthChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthChart)
public:
    explicit MonthChart(QWidget* parent = nullptr);
    void set(const std::array<Flow, 12>& months);
    int current() const { return current_; } // the focused month, 0 = January
    void setCurrent(int month);
    // The line above the bars: the focused month's values.
    QString caption() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The month under the point x, or -1.
    int monthAt(double x) const;
    QRectF plot() const;
    QString values(int month) const;
    void describe();

    std::array<Flow, 12> months_{};
    int current_ = 0;
};

// The colours of the bars in `palette`: income in the accent, expenses in a
// warm colour that reads on light and dark windows.
QColor incomeColour(const QPalette& palette);
QColor expenseColour(const QPalette& palette);

} // namespace quillbox::ui
