#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace quillbox::ui {

// The card style: content inset 18, filling the width, on the window colour in
// a rounded rectangle (radius 14) stroked with a faint line. Put the content
// into body().
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr, int spacing = 12);
    QVBoxLayout* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* body_;
};

// One labelled figure in a card; the value shrinks to 0.6 of its size before
// it is elided.
class Metric final : public Card {
    Q_OBJECT
public:
    explicit Metric(QWidget* parent = nullptr);
    void set(const QString& label, const QString& value);

private:
    QLabel* label_;
    QLabel* value_;
};

} // namespace quillbox::ui
