#pragma once

#include <QString>

class QComboBox;
class QPushButton;
class QWidget;

// What assistive tools are told about the controls whose Qt defaults say
// too little: page buttons are tabs of a page list, pickers are named by
// their label, and the rows of a list with actions are items that carry them.
namespace quillbox::ui {

// Installs the program's accessibility factory once; later calls do nothing.
// Must run before a screen reader first asks about the widgets it covers.
void installAccess();

// `button` is a page tab (selected while checked) of the page list `list`.
void makePageTab(QPushButton* button);
void makePageList(QWidget* list);

// `picker` is announced by `name` (its label), its current choice as its
// value.
void namePicker(QComboBox* picker, const QString& name);

// The row title in a row button's or action's accessible name: "Edit “Rent”".
QString rowActionName(const QString& action, const QString& row);

} // namespace quillbox::ui
