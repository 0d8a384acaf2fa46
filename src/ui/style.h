#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QMessageBox;
class QPainter;
class QPushButton;
class QVBoxLayout;

// Shared look of the screens: the accent colour, the page header, the card
// style, metric cards, icons by symbol name, and text conversion.
namespace quillbox::ui {

// sRGB 0.19, 0.46, 0.89.
QColor accent();
QString qs(std::string_view utf8);
std::string str(const QString& text);

// The icon for one of the screens' symbol names ("doc.fill", "note.text",
// "circle", "checkmark.circle.fill", "repeat", "minus.circle", "folder",
// "checklist", "shippingbox", "archivebox", "square.grid.2x2", "lock",
// "lock.shield", "books.vertical.fill", "folder.badge.plus",
// "exclamationmark.triangle.fill"). The user's
// freedesktop theme wins; a built-in fallback covers bare sessions. Tinted to
// the palette's text colour, or to `tint` when given.
QIcon icon(std::string_view symbol, const QColor& tint = QColor());

// A font of `size` points of a 13-point body text, scaled to the user's own
// body size.
QFont scaled(const QFont& base, double size, bool bold);

// Paints a raised push button with `text` into `rect` (for delegates whose
// rows carry painted buttons).
void paintButton(QPainter& painter, QWidget* view, const QRect& rect, const QString& text,
                 const QPalette& palette);

// The window flags of every dialog: a title and a close button, never
// minimise or maximise.
Qt::WindowFlags dialogFlags();

// The error alert "Couldn’t complete that action" with `text` and one "OK",
// window-modal over `parent`, not yet shown. Its icon is the theme's warning
// sign, or the built-in one in amber.
QMessageBox* makeAlert(QWidget* parent, const QString& text);

// Filled accent-coloured button (the prominent style).
void makeProminent(QPushButton* button);
// The secondary text colour of `palette`: its text mixed towards its window
// colour. Always derived from a base palette, never from a widget that may
// already show a derived colour, so repeating it never fades the text.
QColor secondaryColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
// Secondary text colour on a label, derived from the application's palette;
// the same after any number of calls.
void makeSecondary(QLabel* label);

// A large bold title over a wrapping secondary subtitle (spacing 6). Updated
// in place by set().
class Header final : public QWidget {
    Q_OBJECT
public:
    explicit Header(QWidget* parent = nullptr);
    void set(const QString& title, const QString& subtitle);

private:
    QLabel* title_;
    QLabel* subtitle_;
};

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

// Paints the card shape into `rect` (for delegates that paint cards).
void paintCard(QPainter& painter, const QRectF& rect, const QPalette& palette);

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
