#pragma once

class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class SheetDialog;

// The task sheet: a checklist task, new or edited.
SheetDialog* taskSheet(Desk& desk, QWidget* window);

} // namespace quillbox::ui
