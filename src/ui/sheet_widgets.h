#pragma once

// Widgets the editor sheets share.

#include <QDateEdit>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

// The selected business's name, or empty.
QString businessName(const Desk& desk);
// A field's label, wrapping, bound to `buddy`.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);
// The line under a field that says why its text does not read; empty and
// hidden until then.
QLabel* problemLabel(const QString& name, QWidget* parent);
// A single-line field that takes a text whole.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// A date picker in the lists' date style, over every four-digit year, that
// reads a typed day whole: in the long style with full or short month names
// ("May 14, 2026", "May 14 2026" is not one), the locale's numeric style with
// a four-digit year, or ISO ("2026-05-14"). Any other text stays as typed
// while the user types and is refused with a sentence when the user leaves
// the field (the picker goes back to its day) or presses Return (the text
// stays, and the Return goes no further).
class DayPicker final : public QDateEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayPicker)
public:
    explicit DayPicker(QWidget* parent);

    // The day `text` names in the picker's locale, or nothing.
    std::optional<QDate> read(const QString& text) const;
    // The sentence for a typed day that does not read: "Enter a date like
    // May 14, 2026.", the example in the picker's style.
    QString hint() const;

signals:
    // After the user leaves the field or presses Return: the sentence when
    // the typed text did not read, empty when it did.
    void checked(const QString& problem);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Says whether the shown text reads, before the spin box puts back its
    // day over a text that does not.
    void check();
};

// A date picker in the lists' date style (a DayPicker).
DayPicker* dayPicker(const QString& name, QWidget* parent);
// The style sheet of the treatment segments.
QString segmentStyle();

} // namespace quillbox::ui
