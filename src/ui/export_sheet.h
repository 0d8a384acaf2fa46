#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The export sheet of a tax packet or a full backup.
SheetDialog* exportSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
