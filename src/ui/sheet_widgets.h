#pragma once

// Widgets the editor sheets share.

#include <QString>

class QDateEdit;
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
// A single-line field that takes a text whole.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// A date picker in the lists' date style, over every four-digit year.
QDateEdit* dayPicker(const QString& name, QWidget* parent);
// The style sheet of the treatment segments.
QString segmentStyle();

} // namespace quillbox::ui
