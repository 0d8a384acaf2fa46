#pragma once

#include <QLayout>
#include <QList>

namespace quillbox::ui {

// A row of widgets, in reading order, that wraps onto further lines when the
// width runs out, so larger fonts never clip a button's text. Its height
// follows its width. Lines start at the leading side, or end at the trailing
// side with Qt::AlignRight; the lines are centred vertically in a taller
// rectangle.
class FlowRow final : public QLayout {
public:
    explicit FlowRow(int spacing = 8, Qt::Alignment lines = Qt::AlignLeft);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in `rect` (only measures when `place` is false) and
    // returns the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    bool trailing_;
};

} // namespace quillbox::ui
