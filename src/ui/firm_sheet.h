#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The business sheet: a business, new or edited.
SheetDialog* firmSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
